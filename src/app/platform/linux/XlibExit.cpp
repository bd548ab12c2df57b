#include "app/platform/linux/XlibExit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <X11/Xlib.h>

#include <unistd.h>
#include <cstdlib>

namespace tappino {

namespace {

void (*g_park)() = nullptr;

int onLostServer(Display*) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        return 0;  // Xlib exits from here
    QMetaObject::invokeMethod(
        app, [] { std::exit(1); }, Qt::QueuedConnection);
    // The main thread may already be past its event loop, waiting for this thread on its way out.
    if (g_park != nullptr)
        g_park();
    for (;;)
        ::pause();
}

}  // namespace

void routeXlibExitToMainThread(void (*parkForGood)()) {
    g_park = parkForGood;
    XSetIOErrorHandler(onLostServer);
}

}  // namespace tappino
