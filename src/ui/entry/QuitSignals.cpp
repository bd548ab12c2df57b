/*
 * Turns SIGTERM, SIGINT and SIGHUP into `quitRequested` on the event loop. The handler writes one
 * byte into one end of a socket pair, and a notifier on the other end drains it and emits.
 * Handlers go in only after the pair exists. The destructor restores the default actions before it
 * closes both ends.
 */
#include "ui/entry/QuitSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace tappino {

namespace {

int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    // A full nonblocking buffer loses the byte harmlessly, because the bytes already waiting will
    // still wake the reader.
    [[maybe_unused]] const auto written = ::write(quitPipe[0], &byte, 1);
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // The terminal the program was started from was closed: a quit like any other, saving and
    // finishing or rolling back what runs.
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        // Reads until EAGAIN, so a burst of signals gives one emit per wakeup.
        while (::read(quitPipe[1], bytes, sizeof bytes) > 0) {
        }
        emit quitRequested();
    });
    setHandler(onQuitSignal);
    m_installed = true;
}

QuitSignals::~QuitSignals() {
    if (!m_installed)
        return;
    setHandler(SIG_DFL);
    ::close(quitPipe[0]);
    ::close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}

}  // namespace tappino
