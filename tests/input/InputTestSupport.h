#pragma once

#include "app/platform/InputSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <ostream>

namespace tappino {

inline void PrintTo(const InputSourceInfo& info, std::ostream* os) {
    *os << "{\"" << info.id << "\", \"" << info.name << "\"}";
}

}  // namespace tappino

namespace tappino::test {

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for a while, for tests that expect nothing to happen.
inline void spin(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace tappino::test
