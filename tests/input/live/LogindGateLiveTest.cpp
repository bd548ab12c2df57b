// Run by run-logind.sh: a stand-in for logind on a private session bus speaks the real interface.
#include "app/platform/linux/LogindGate.h"
#include "app/platform/linux/LogindSleepWatcher.h"

#include "input/InputTestSupport.h"
#include "input/live/FakeLogind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using test::FakeLogindThread;

TEST(LogindGate, FollowsTheActivePropertyOfOurSession) {
    FakeLogindThread logind;
    logind.start();
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_TRUE(gate.isActive());

    logind->setActive(false);
    ASSERT_TRUE(test::waitUntil([&] { return !gate.isActive(); }));
    logind->setActive(true, /*withValue=*/false);
    ASSERT_TRUE(test::waitUntil([&] { return gate.isActive(); }));
}

TEST(LogindGate, StartsClosedWhenAnotherSessionIsInFront) {
    FakeLogindThread logind;
    logind->active = false;
    logind.start();
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isActive());
}

TEST(LogindGate, ClosesWhileTheSessionIsLocked) {
    FakeLogindThread logind;
    logind->locked = true;
    logind.start();
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isOpen()) << "locked at start";

    logind->setLocked(false);
    ASSERT_TRUE(test::waitUntil([&] { return gate.isOpen(); }));
    logind->setLocked(true, /*withValue=*/false);
    ASSERT_TRUE(test::waitUntil([&] { return !gate.isOpen(); }));
    EXPECT_TRUE(gate.isActive()) << "a locked session stays the active one";
}

TEST(LogindGate, FindsTheSessionByItsIdWhenOurProcessIsOutsideIt) {
    FakeLogindThread logind;
    logind->knowsPid = false;
    logind->active = false;
    logind.start();
    qputenv("XDG_SESSION_ID", "2");
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isActive());

    qputenv("XDG_SESSION_ID", "7");
    LogindGate unknown(QDBusConnection::sessionBus());
    unknown.start();
    EXPECT_TRUE(unknown.isActive()) << "no session to follow: keys are delivered";
    qunsetenv("XDG_SESSION_ID");
}

// A user service has neither a session of its own nor a session id: the user's display session
// is the one in front of them.
TEST(LogindGate, OutsideAnySessionFollowsTheUsersDisplaySession) {
    FakeLogindThread logind;
    logind->knowsPid = false;
    logind->active = false;
    logind.start();
    qunsetenv("XDG_SESSION_ID");
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isOpen());
    logind->setActive(true);
    EXPECT_TRUE(test::waitUntil([&] { return gate.isOpen(); }));
}

TEST(LogindGate, OutsideAnySessionWithoutADisplaySessionStaysOpen) {
    FakeLogindThread logind;
    logind->knowsPid = false;
    logind->active = false;
    logind->hasDisplaySession = false;
    logind.start();
    qunsetenv("XDG_SESSION_ID");
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_TRUE(gate.isOpen());
}

TEST(LogindGate, StaysOpenWithoutLogind) {
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_TRUE(gate.isActive());
}

// The resume notice that lets the daily update check look again at once after a sleep.
TEST(LogindSleepWatcher, TellsOfEachWakingButNotOfGoingToSleep) {
    FakeLogindThread logind;
    logind.start();
    LogindSleepWatcher watcher(QDBusConnection::sessionBus());
    int resumes = 0;
    watcher.onResume = [&] { ++resumes; };
    // The bus handles one connection's messages in order: once a later call returns, the watcher's
    // match rule is in place.
    ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.DBus")));
    for (const bool sleeping : {true, false, true, false})
        logind->prepareForSleep(sleeping);
    EXPECT_TRUE(test::waitUntil([&] { return resumes == 2; }));
    test::spin(100);
    EXPECT_EQ(resumes, 2);
}

}  // namespace
}  // namespace tappino
