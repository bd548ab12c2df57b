#pragma once

#include "ui/settings/TabContext.h"

#include <QObject>
#include <QPointer>

namespace tappino {

class SettingsWindow;

// Opens the settings window, or brings the open one to the front; the menu's "設定…" calls open().
class SettingsWindowOpener final : public QObject {
    Q_OBJECT

  public:
    explicit SettingsWindowOpener(TabContext context, QObject* parent = nullptr);
    ~SettingsWindowOpener() override;

    void open();
    // The open window; null while none is open.
    SettingsWindow* window() const { return m_window; }

  private:
    TabContext m_context;
    QPointer<SettingsWindow> m_window;
};

}  // namespace tappino
