/*
 * Tests `BackgroundWork::run`, which runs a job off the main thread and hands its result to a
 * callback on the main thread while the receiver `QObject` still exists, or to a drop callback
 * otherwise. Each case blocks the job on a promise, so the receiver can be destroyed at a chosen
 * point: while the job runs, or after it finishes but before the queued result is processed.
 * `waitForDone` comes before `processEvents`, so the result exists before delivery is attempted.
 */
#include "app/system/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

namespace tappino::test {
namespace {

TEST(BackgroundWork, AResultReachesALiveReceiverOnTheMainThreadAndIsDroppedOnceItsReceiverIsGone) {
    enum class Receiver { stays, goesWhileWorking, goesBeforeDelivery };
    const struct {
        const char* name;
        Receiver receiver;
        bool delivered;
    } cases[] = {
        {"receiver stays", Receiver::stays, true},
        {"receiver goes while the work runs", Receiver::goesWhileWorking, false},
        {"receiver goes while the result waits", Receiver::goesBeforeDelivery, false},
    };
    QThread* const mainThread = QThread::currentThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_unique<QObject>();
        std::promise<void> release;
        // Shared so the copy captured by the job can wait on it. The job blocks on
        // `released.wait()` until `set_value`, which gives the test a window to destroy the
        // receiver mid-work.
        const std::shared_future<void> released = release.get_future().share();
        bool workedOffMain = false;
        std::string delivered;
        std::string dropped;
        int drops = 0;

        BackgroundWork::run(
            receiver.get(),
            [released, &workedOffMain, mainThread] {
                // Recorded so the test can check the job ran off the main thread.
                workedOffMain = QThread::currentThread() != mainThread;
                released.wait();
                return std::string("made.wav");
            },
            // Touches the receiver, so that a call after it is gone would be caught.
            [object = receiver.get(), &delivered, mainThread](std::string result) {
                EXPECT_EQ(QThread::currentThread(), mainThread);
                object->setObjectName(QString::fromStdString(result));
                delivered = std::move(result);
            },
            [&](const std::string& result) {
                dropped = result;
                ++drops;
            });

        // Destroying the receiver before the release means it is gone while the job is still
        // blocked.
        if (c.receiver == Receiver::goesWhileWorking)
            receiver.reset();
        release.set_value();
        // Returns once the job has finished. Its result is queued but not yet delivered, because
        // no events have been processed.
        BackgroundWork::waitForDone();
        if (c.receiver == Receiver::goesBeforeDelivery)
            receiver.reset();
        // Delivery or dropping happens here, through the event loop. In the third case the
        // receiver was destroyed just before.
        QCoreApplication::processEvents();

        EXPECT_TRUE(workedOffMain);
        EXPECT_EQ(delivered, c.delivered ? "made.wav" : "");
        EXPECT_EQ(dropped, c.delivered ? "" : "made.wav");
        EXPECT_EQ(drops, c.delivered ? 0 : 1);
        // Only the receiver that stays is still alive to show that the delivery renamed it.
        if (receiver) {
            EXPECT_EQ(receiver->objectName(), "made.wav");
        }
    }
}

}  // namespace
}  // namespace tappino::test
