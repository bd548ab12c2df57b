#include "app/platform/QtScheduler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tappino {
namespace {

TEST(QtSchedulerTest, RunsDueWorkInOrderAndNeverCancelledWork) {
    QtScheduler scheduler;
    std::string log;
    scheduler.after(std::chrono::milliseconds(30), [&] { log += "late "; });
    const auto dropped = scheduler.after(std::chrono::milliseconds(10), [&] { log += "dropped "; });
    scheduler.after(std::chrono::milliseconds(0), [&] {
        log += "now ";
        // Work scheduled from inside work runs too.
        scheduler.after(std::chrono::milliseconds(5), [&] { log += "nested "; });
    });
    EXPECT_NE(dropped, 0u);
    scheduler.cancel(dropped);
    scheduler.cancel(dropped);  // a spent token is ignored
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() >= std::string("now nested late ").size(); }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(log, "now nested late ");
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
