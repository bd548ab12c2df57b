/*
 * Checks how the model's status follows the fixture's permission, key tap, front app,
 * secure-input, defaults, update-fetch and login-item objects. Each test sets those objects, calls
 * make() to build the model on them, moves time with advance() in milliseconds, and reads
 * model->status(). make() can run more than once in a test, and defaults keeps what an earlier
 * model stored. The login-item test relies on that to see registration remembered per location.
 */
#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace tappino::test {
namespace {

using SystemStateTest = ModelFixture;

// The model is expected to see a permission change within one 2000 ms advance and to start or stop
// the key tap to match. Each row pairs the permission set before the advance with the tap state
// expected after it.
TEST_F(SystemStateTest, KeyTapFollowsThePermission) {
    struct Case {
        bool granted;
        bool tapActive;
    };
    permission.granted = true;
    make();
    EXPECT_TRUE(model->status().tapActive());
    EXPECT_TRUE(keys.running);

    // Revoked, granted, revoked again: the tap must return on a later grant, not only at the first
    // start.
    const Case steps[] = {{false, false}, {true, true}, {false, false}};
    for (const Case& step : steps) {
        permission.granted = step.granted;
        // 2000 ms is one tick here; every later test in this file also waits in steps of that
        // size.
        advance(2000);
        EXPECT_EQ(model->status().permissionGranted(), step.granted);
        EXPECT_EQ(model->status().tapActive(), step.tapActive);
        EXPECT_EQ(keys.running, step.tapActive);
    }
}

TEST_F(SystemStateTest, MissingPermissionAtStartLeavesTheTapAbsent) {
    permission.granted = false;
    make();
    EXPECT_FALSE(model->status().permissionGranted());
    EXPECT_FALSE(model->status().tapActive());
    // No start is even attempted while the permission is missing.
    EXPECT_EQ(keys.starts, 0);
}

TEST_F(SystemStateTest, TapThatCannotStartIsRetriedEveryTick) {
    keys.canStart = false;
    make();
    EXPECT_FALSE(model->status().tapActive());
    // Counted before the tick, so the check is for exactly one new attempt, whatever make()
    // already tried.
    const int starts = keys.starts;
    keys.canStart = true;
    advance(2000);
    EXPECT_EQ(keys.starts, starts + 1);
    EXPECT_TRUE(model->status().tapActive());
}

TEST_F(SystemStateTest, RequestingPresentPermissionOnlyShowsTheHelp) {
    make();
    // With the permission already granted, a request must only emit accessHelpRequested once and
    // leave AppModel::changed silent.
    QSignalSpy help(&model->status().permission(), &PermissionMonitor::accessHelpRequested);
    QSignalSpy changes(model.get(), &AppModel::changed);
    model->status().requestPermission();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(model->status().permissionGranted());
}

TEST_F(SystemStateTest, SecureInputHeldInTheBackgroundLeaksAfterFiveSeconds) {
    front.front = FrontApp{QStringLiteral("org.example.Holder"), 42};
    consoleUsers.securePID = 42;
    make();
    ASSERT_TRUE(model->status().secureInputHolder().has_value());
    EXPECT_EQ(model->status().secureInputHolder()->pid, 42);
    // A full minute with the holder itself in front is no leak: only holding it from the
    // background counts.
    advance(60 * 1000);
    EXPECT_FALSE(model->status().secureInputLeaked());

    front.activate(FrontApp{QStringLiteral("org.gnome.gedit"), 7});
    // 4000 ms in the background stays under five seconds; the next 2000 ms (6000 ms in all) passes
    // it.
    advance(4000);
    EXPECT_FALSE(model->status().secureInputLeaked());
    advance(2000);
    EXPECT_TRUE(model->status().secureInputLeaked());

    // Once no process holds secure input, the next tick clears both the holder and the leak flag.
    consoleUsers.securePID.reset();
    advance(2000);
    EXPECT_FALSE(model->status().secureInputHolder().has_value());
    EXPECT_FALSE(model->status().secureInputLeaked());
}

TEST_F(SystemStateTest, UpdateOptionIsStoredAndStartsOrStopsTheChecks) {
    make();
    model->status().setCheckForUpdates(true);
    EXPECT_EQ(defaults.boolValue("checkForUpdates"), true);
    EXPECT_TRUE(model->status().updateChecker().isEnabled());
    // advance(0) lets the checker run; one fetch is expected right after enabling, with no delay.
    advance(0);
    EXPECT_EQ(fetcher.fetches, 1);
    model->status().setCheckForUpdates(false);
    EXPECT_EQ(defaults.boolValue("checkForUpdates"), false);
    EXPECT_FALSE(model->status().updateChecker().isEnabled());
    // Turning the checks off also drops any update found earlier.
    EXPECT_FALSE(model->status().availableUpdate().has_value());
}

// Defaults remember locations: launchAtLoginInitializedPath marks a bundle path already
// registered, launchAtLoginOffPath one the user switched off.
TEST_F(SystemStateTest, LoginItemIsRegisteredOncePerLocation) {
    make();
    EXPECT_EQ(login.registrations, 1);
    EXPECT_TRUE(model->status().launchAtLogin());
    EXPECT_EQ(defaults.string("launchAtLoginInitializedPath"), bundlePath.toStdString());

    // Unregistered elsewhere: the same location registers nothing again.
    login.current = LoginItemStatus::notRegistered;
    // The first model's defaults remain, so the same path is not registered again even though the
    // item now reports notRegistered.
    make();
    EXPECT_EQ(login.registrations, 1);
    EXPECT_FALSE(model->status().launchAtLogin());

    // Turned off by the user, then moved: the new location registers again.
    model->status().setLaunchAtLogin(true);
    model->status().setLaunchAtLogin(false);
    EXPECT_EQ(defaults.string("launchAtLoginOffPath"), bundlePath.toStdString());
    const int registrations = login.registrations;
    make();
    EXPECT_EQ(login.registrations, registrations);
    // A new bundle path matches neither stored path, so this model registers once more:
    // registrations + 1.
    bundlePath = QStringLiteral("/home/user/Apps/tappino");
    make();
    EXPECT_EQ(login.registrations, registrations + 1);
    EXPECT_TRUE(model->status().launchAtLogin());
}

TEST_F(SystemStateTest, LoginItemErrorsShowAndClear) {
    // A failing registration shows its text as loginItemError, and the item counts as off.
    login.failure = QStringLiteral("Permission denied");
    make();
    EXPECT_EQ(model->status().loginItemError(), QStringLiteral("Permission denied"));
    EXPECT_FALSE(model->status().launchAtLogin());

    login.failure.reset();
    // requiresApproval does not count as launching at login; it sets the approval flag and clears
    // the earlier error.
    login.registerGives = LoginItemStatus::requiresApproval;
    model->status().setLaunchAtLogin(true);
    EXPECT_FALSE(model->status().launchAtLogin());
    EXPECT_TRUE(model->status().loginItemNeedsApproval());
    EXPECT_FALSE(model->status().loginItemError().has_value());
}

}  // namespace
}  // namespace tappino::test
