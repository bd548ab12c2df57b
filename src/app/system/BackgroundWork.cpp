#include "app/system/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace tappino::BackgroundWork {

namespace {

// The main thread's end of every run: a child of the application object, so it ends with it.
class Home final : public QObject {
  public:
    explicit Home(QCoreApplication& app) : QObject(&app) {
        // Quitting waits for the work, so that none of it outlives the application object it reports to.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, this, [] { waitForDone(); });
    }
    ThreadInbox inbox;
};

// Reached from the main thread only, so it needs no lock; a new application gets a new home. Made before
// main, so an exit() still finds it.
QPointer<Home> current;

}  // namespace

void detail::start(std::function<void()> task) {
    QThreadPool::globalInstance()->start(std::move(task));
}

ThreadInbox::Address detail::mainInbox() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (app == nullptr)
        return {};
    Q_ASSERT(QThread::currentThread() == app->thread());
    // Through a plain pointer: GCC cannot tell that the guarded pointer holds what was just set.
    Home* home = current.data();
    if (home == nullptr) {
        home = new Home(*app);
        current = home;
    }
    return home->inbox.address();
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
    // Each result waits in the main inbox; letting go of it lets go of the result.
    if (Home* const home = current)
        home->inbox.discard();
}

}  // namespace tappino::BackgroundWork
