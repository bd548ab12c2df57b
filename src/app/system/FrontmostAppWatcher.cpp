#include "app/system/FrontmostAppWatcher.h"

#include <QMetaObject>
#include <QPointer>

namespace tappino {

FrontmostAppWatcher::FrontmostAppWatcher(FrontAppSource& source, QObject* parent)
    : QObject(parent), m_source(source) {}

void FrontmostAppWatcher::start() {
    if (m_started)
        return;
    m_started = true;
    m_front = m_source.current();
    // The source may outlive the watcher: hold it weakly.
    m_source.watch([self = QPointer<FrontmostAppWatcher>(this)](const FrontApp& app) {
        if (self)
            self->applicationDidActivate(app);
    });
}

void FrontmostAppWatcher::applicationDidActivate(const FrontApp& app) {
    // A queued call on this object is dropped when the watcher is gone.
    QMetaObject::invokeMethod(
        this, [this, app] { update(app); }, Qt::QueuedConnection);
}

void FrontmostAppWatcher::update(const FrontApp& app) {
    m_front = app;
    if (m_onChange)
        m_onChange();
}

}  // namespace tappino
