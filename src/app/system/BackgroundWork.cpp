#include "app/system/BackgroundWork.h"

#include <QThreadPool>

namespace tappino::BackgroundWork {

void detail::start(std::function<void()> task) {
    // Quitting waits for the work, so that none of it outlives the application object it reports to.
    static QPointer<QCoreApplication> watched;
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { waitForDone(); });
    }
    QThreadPool::globalInstance()->start(std::move(task));
}

void waitForDone() {
    QThreadPool::globalInstance()->waitForDone();
}

void abandon() {
    QThreadPool* const pool = QThreadPool::globalInstance();
    if (pool == nullptr)
        return;
    pool->clear();
    pool->waitForDone();
    // Each result waits in a call posted to the application object; deleting the call lets go of it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::removePostedEvents(app, QEvent::MetaCall);
}

}  // namespace tappino::BackgroundWork
