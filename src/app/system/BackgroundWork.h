#pragma once

#include "app/system/ThreadInbox.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tappino::BackgroundWork {

// The one way to run file work off the main thread: `run` calls `work` on a pool thread and hands
// its result to `deliver` on the main thread if `receiver` still exists then. The receiver is
// checked on the main thread only; `work` gets copies of what it needs and touches no QObject.
// A result that is never delivered (the receiver went away, or the application ended first) goes
// to `dropped` instead, on whichever thread lets go of it, so that it can remove the files it made.
template <typename Work, typename Deliver, typename Drop>
void run(QObject* receiver, Work work, Deliver deliver, Drop dropped);

// Blocks until no work runs or waits to run (the work runs on Qt's global thread pool). Results already on
// their way are delivered by the main thread's event loop. The application waits like this before it quits.
void waitForDone();

// For an end that never returns to the event loop (an exit() from under it): work not yet started
// is cancelled, running work is waited for, and every result still on its way to the main thread
// is let go, so that its `dropped` removes the files it made. Main thread only.
void abandon();

namespace detail {

// Any thread: runs `task` on the pool.
void start(std::function<void()> task);
// Main thread: where results reach the main thread, made with the application object and ended with
// it (an address of no inbox while there is no application).
ThreadInbox::Address mainInbox();

// A result between the two threads: given to `deliver` exactly once, or to `dropped` when let go.
template <typename Result, typename Drop>
class Parcel {
  public:
    Parcel(Result&& result, Drop dropped) : m_result(std::move(result)), m_dropped(std::move(dropped)) {}
    ~Parcel() {
        if (m_result)
            m_dropped(*m_result);
    }
    Parcel(const Parcel&) = delete;
    Parcel& operator=(const Parcel&) = delete;

    Result take() {
        Result result = std::move(*m_result);
        m_result.reset();
        return result;
    }

  private:
    std::optional<Result> m_result;
    Drop m_dropped;
};

}  // namespace detail

template <typename Work, typename Deliver, typename Drop>
void run(QObject* receiver, Work work, Deliver deliver, Drop dropped) {
    using Result = std::invoke_result_t<Work&>;
    // The guard is made here, on the main thread, and only carried by the pool thread.
    detail::start([guard = QPointer<QObject>(receiver), home = detail::mainInbox(), work = std::move(work),
                   deliver = std::move(deliver), dropped = std::move(dropped)]() mutable {
        auto parcel = std::make_shared<detail::Parcel<Result, Drop>>(work(), std::move(dropped));
        // The main inbox outlives every receiver; once it has ended, the parcel is dropped here.
        home.post([guard = std::move(guard), parcel, deliver = std::move(deliver)]() mutable {
            if (guard)
                deliver(parcel->take());
        });
    });
}

}  // namespace tappino::BackgroundWork
