#include "app/platform/linux/XlibExit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <X11/Xlib.h>

#include <unistd.h>
#include <cstdlib>

namespace tappino {

namespace {

int onLostServer(Display*) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        return 0;  // Xlib exits from here
    QMetaObject::invokeMethod(
        app, [] { std::exit(1); }, Qt::QueuedConnection);
    for (;;)
        ::pause();
}

}  // namespace

void routeXlibExitToMainThread() {
    XSetIOErrorHandler(onLostServer);
}

}  // namespace tappino
