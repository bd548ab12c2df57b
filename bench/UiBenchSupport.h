#pragma once
// What the screen benchmarks share: the process's resident size, letting posted work and deferred
// deletes run, and an offscreen application whose platform notices do not drown the figures.

#include <QApplication>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace tappino::bench {

inline double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Offscreen unless a platform is named; before the QApplication is made.
inline void preferOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The offscreen platform cannot raise windows or pass size hints and says so at every open.
inline void quietPlatformNotices() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("does not support raise")) &&
            !message.contains(QLatin1String("does not support propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
}

}  // namespace tappino::bench
