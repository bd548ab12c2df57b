#include "ui/entry/AbruptExit.h"

#include "app/system/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace tappino {

namespace {

std::function<void()>* armedFinish = nullptr;

void onExit() {
    AbruptExit::runArmed();
}

}  // namespace

AbruptExit::AbruptExit(std::function<void()> finish) {
    static const bool registered = [] {
        // Handlers run in the reverse order of their registration, static objects' destructors
        // included: made first, the pool outlives the handler that waits for it.
        QThreadPool::globalInstance();
        return std::atexit(onExit) == 0;
    }();
    if (registered)
        armedFinish = new std::function<void()>(std::move(finish));
}

AbruptExit::~AbruptExit() {
    delete armedFinish;
    armedFinish = nullptr;
}

void AbruptExit::runArmed() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (armedFinish == nullptr || app == nullptr || QThread::currentThread() != app->thread())
        return;
    std::function<void()> finish = std::move(*armedFinish);
    delete armedFinish;
    armedFinish = nullptr;
    std::fprintf(stderr, "Tappino: ending without the event loop; finishing the file work and saving\n");
    BackgroundWork::abandon();
    if (finish)
        finish();
}

}  // namespace tappino
