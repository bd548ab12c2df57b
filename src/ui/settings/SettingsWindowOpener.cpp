/*
 * Keeps at most one settings window. open creates it when none exists, including after the
 * previous one closed and deleted itself, then shows, raises and activates it.
 */
#include "ui/settings/SettingsWindowOpener.h"

#include "ui/settings/SettingsWindow.h"

namespace tappino {

SettingsWindowOpener::SettingsWindowOpener(TabContext context, QObject* parent)
    : QObject(parent), m_context(context) {}

SettingsWindowOpener::~SettingsWindowOpener() {
    // The QPointer is null once the window has deleted itself on close, so this delete then does
    // nothing.
    delete m_window;
}

void SettingsWindowOpener::open() {
    if (!m_window)
        m_window = new SettingsWindow(m_context);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace tappino
