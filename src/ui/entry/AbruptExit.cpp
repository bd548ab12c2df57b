#include "ui/entry/AbruptExit.h"

#include "app/system/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tappino {

namespace {

struct Steps {
    std::function<void()> stopThreads;
    std::function<void()> finish;
};

Steps* armed = nullptr;

void onExit() {
    AbruptExit::runArmed();
}

}  // namespace

AbruptExit::AbruptExit(std::function<void()> stopThreads, std::function<void()> finish) {
    static const bool registered = [] {
        // Handlers run in the reverse order of their registration, static objects' destructors
        // included: made first, the pool outlives the handler that waits for it.
        QThreadPool::globalInstance();
        return std::atexit(onExit) == 0;
    }();
    if (registered)
        armed = new Steps{std::move(stopThreads), std::move(finish)};
}

AbruptExit::~AbruptExit() {
    delete armed;
    armed = nullptr;
}

void AbruptExit::runArmed() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (armed == nullptr || app == nullptr || QThread::currentThread() != app->thread())
        return;
    const std::unique_ptr<Steps> steps(std::exchange(armed, nullptr));
    std::fprintf(stderr, "Tappino: ending without the event loop; finishing the file work and saving\n");
    if (steps->stopThreads)
        steps->stopThreads();
    BackgroundWork::abandon();
    if (steps->finish)
        steps->finish();
}

}  // namespace tappino
