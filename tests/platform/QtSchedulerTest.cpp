#include "app/system/QtScheduler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tappino {
namespace {

TEST(QtSchedulerTest, RunsDueWorkInOrderAndNeverCancelledWork) {
    QtScheduler scheduler;
    std::string log;
    // Timers that are due together run in due order, so a busy machine cannot reorder these.
    scheduler.after(std::chrono::milliseconds(30), [&] { log += "late "; });
    const auto dropped = scheduler.after(std::chrono::milliseconds(10), [&] { log += "dropped "; });
    scheduler.after(std::chrono::milliseconds(0), [&] {
        log += "now ";
        // Work scheduled from inside work runs too.
        scheduler.after(std::chrono::milliseconds(0), [&] { log += "nested "; });
    });
    EXPECT_NE(dropped, 0u);
    scheduler.cancel(dropped);
    scheduler.cancel(dropped);  // a spent token is ignored
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() >= std::string("now late nested ").size(); }, 30000));
    QTest::qWait(30);
    // The nested work may come before or after "late", depending on how busy the machine is.
    EXPECT_TRUE(log == "now nested late " || log == "now late nested ") << log;
}

TEST(QtSchedulerTest, WorkPendingWhenTheSchedulerGoesIsDropped) {
    bool ran = false;
    {
        QtScheduler scheduler;
        scheduler.after(std::chrono::milliseconds(0), [&] { ran = true; });
    }
    QTest::qWait(20);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tappino
