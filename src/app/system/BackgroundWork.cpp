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

}  // namespace tappino::BackgroundWork
