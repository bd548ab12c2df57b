/*
 * Runs SecureInputMonitor against fakes. FakeConsole supplies the console-session records that a
 * holder is read from. FakeApps stands in for the running applications and records lookups, quit
 * requests and reopen calls. FakeScheduler drives polling in virtual time. currentHolder picks
 * this user's record, reads its secure-input PID and describes that process through an app lookup,
 * reusing a previous holder's name when the PID matches. quitAndReopen refuses some processes
 * outright; otherwise it asks the app to quit, polls until the app has terminated, reopens it from
 * its bundle path, and gives up after sixty seconds.
 */
#include "app/system/SecureInputMonitor.h"
#include "core/SecureInputLeakDetector.h"
#include "support/FakeScheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tappino {
namespace {

// uid is the monitored user; ownPid is the monitor's own process, which quitAndReopen must refuse.
constexpr std::uint32_t uid = 501;
constexpr std::int32_t ownPid = 42;

struct FakeConsole final : ConsoleUsers {
    std::vector<nlohmann::json> consoleUsers() override { return records; }
    // Builds two records: user 0 holding pid 7, and uid holding pid. Every expectation names pid,
    // so the other user's entry must be ignored.
    void hold(std::int32_t pid) {
        records = {{{"kCGSSessionUserIDKey", 0}, {"kCGSSessionSecureInputPID", 7}},
                   {{"kCGSSessionUserIDKey", uid}, {"kCGSSessionSecureInputPID", pid}}};
    }
    std::vector<nlohmann::json> records;
};

struct FakeApps final : RunningApps {
    std::optional<RunningApp> appForPid(std::int32_t pid) override {
        ++lookups;
        auto it = apps.find(pid);
        // An unknown pid gives nullopt, as for a background process that has no application.
        return it == apps.end() ? std::nullopt : std::optional<RunningApp>(it->second);
    }
    bool requestTerminate(std::int32_t pid) override {
        terminateRequests.push_back(pid);
        // Setting acceptQuit to false simulates an app that declines to quit.
        return acceptQuit;
    }
    bool isTerminated(std::int32_t pid) override { return terminated.count(pid) != 0; }
    void openAndActivate(const QString& path) override { reopened.push_back(path); }

    std::map<std::int32_t, RunningApp> apps;
    int lookups = 0;
    bool acceptQuit = true;
    std::set<std::int32_t> terminated;
    std::vector<std::int32_t> terminateRequests;
    std::vector<QString> reopened;
};

// Every app gets the bundle path /opt/app, which the reopen test expects back; regular defaults to
// true.
RunningApp app(std::int32_t pid, const char* name, const char* id, bool regular = true) {
    return RunningApp{pid, QString::fromUtf8(name), regular, QString::fromUtf8(id),
                      QStringLiteral("/opt/app")};
}

class SecureInputMonitorTest : public ::testing::Test {
  protected:
    FakeConsole m_console;
    FakeApps m_apps;
    FakeScheduler m_scheduler;
    SecureInputMonitor m_monitor{m_console, m_apps, m_scheduler, uid, ownPid};
};

TEST_F(SecureInputMonitorTest, DescribesTheHolderOfThisUser) {
    // With no records at all there is no holder.
    EXPECT_EQ(m_monitor.currentHolder(std::nullopt), std::nullopt);
    m_console.records = {{{"kCGSSessionUserIDKey", uid}}};  // an entry without a holder
    EXPECT_EQ(m_monitor.currentHolder(std::nullopt), std::nullopt);

    m_apps.apps[600] = app(600, "Editor", "org.example.Editor");
    m_apps.apps[601] = app(601, "", "org.example.Nameless");
    m_apps.apps[602] = app(602, "Daemon", "org.example.Daemon", false);
    m_apps.apps[603] = app(603, "Terminal", "org.gnome.Terminal");
    struct Case {
        std::int32_t pid;
        SecureInputHolder expected;
    };
    // Each expected holder is a pid, a name and two flags. The name is nullopt when the app's name
    // is empty or there is no app. The first flag is true only for a regular app with a name: 601
    // is regular but nameless, and 602 is named but not regular. The second flag is true only for
    // the org.gnome.Terminal entry.
    const Case cases[] = {
        {600, {600, QStringLiteral("Editor"), true, false}},
        {601, {601, std::nullopt, false, false}},
        {602, {602, QStringLiteral("Daemon"), false, false}},
        {603, {603, QStringLiteral("Terminal"), true, true}},
        {604, {604, std::nullopt, false, false}},  // a background process without an application
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        m_console.hold(c.pid);
        EXPECT_EQ(m_monitor.currentHolder(std::nullopt), c.expected);
    }
}

TEST_F(SecureInputMonitorTest, APreviousHolderWithANameIsNotLookedUpAgain) {
    m_apps.apps[501] = app(501, "Now Renamed", "org.example.Editor");
    m_console.hold(501);
    const SecureInputHolder named{501, QStringLiteral("Editor"), true, false};
    // The previous holder has the same pid and a name, so it comes back unchanged. It keeps
    // "Editor" although the app now reports "Now Renamed", and no lookup is made.
    EXPECT_EQ(m_monitor.currentHolder(named), named);
    EXPECT_EQ(m_apps.lookups, 0);

    const SecureInputHolder unnamed{501, std::nullopt, false, false};
    // An unnamed previous holder, or one with a different pid, causes a fresh lookup each time,
    // two lookups in all.
    EXPECT_EQ(m_monitor.currentHolder(unnamed)->name, QStringLiteral("Now Renamed"));
    const SecureInputHolder otherPid{77, QStringLiteral("Editor"), true, false};
    EXPECT_EQ(m_monitor.currentHolder(otherPid)->pid, 501);
    EXPECT_EQ(m_apps.lookups, 2);
}

TEST_F(SecureInputMonitorTest, QuitAndReopenRefusesWhatItMustNotQuit) {
    m_apps.apps[ownPid] = app(ownPid, "Self", "app.example.Self");
    m_apps.apps[10] = app(10, "Daemon", "org.example.Daemon", false);
    m_apps.apps[11] = app(11, "Terminal", "com.apple.Terminal");
    m_apps.apps[12] = app(12, "Nowhere", "org.example.Nowhere");
    m_apps.apps[12].bundlePath.reset();
    // Each of these is refused before any quit request: the monitor's own pid, a non-regular app,
    // com.apple.Terminal, an app without a bundle path, and pid 13, which has no app at all.
    for (const std::int32_t pid : {ownPid, 10, 11, 12, 13})
        m_monitor.quitAndReopen(pid);
    EXPECT_TRUE(m_apps.terminateRequests.empty());

    m_apps.apps[14] = app(14, "Stubborn", "org.example.Stubborn");
    m_apps.acceptQuit = false;
    m_monitor.quitAndReopen(14);
    // A declined quit leaves no polling scheduled and reopens nothing.
    EXPECT_EQ(m_scheduler.pending(), 0u);
    EXPECT_TRUE(m_apps.reopened.empty());
}

TEST_F(SecureInputMonitorTest, ReopensAtTheFirstPollAfterTheApplicationQuit) {
    m_apps.apps[20] = app(20, "Editor", "org.example.Editor");
    m_monitor.quitAndReopen(20);
    // Polls fall at 0.5, 1.0 and 1.5 s. The app is marked terminated at 1.2 s, so the 1.0 s poll
    // misses it and the 1.5 s poll reopens it, after which nothing is left pending.
    m_scheduler.advance(std::chrono::milliseconds(1200));
    m_apps.terminated.insert(20);
    EXPECT_TRUE(m_apps.reopened.empty());
    m_scheduler.advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(m_apps.reopened.empty());
    m_scheduler.advance(std::chrono::milliseconds(1));  // the third poll, 1.5 s after the request
    EXPECT_EQ(m_apps.reopened, std::vector<QString>{"/opt/app"});
    EXPECT_EQ(m_scheduler.pending(), 0u);
}

TEST_F(SecureInputMonitorTest, GivesUpAfterSixtySecondsAndStopsPolling) {
    m_apps.apps[21] = app(21, "Editor", "org.example.Editor");
    m_monitor.quitAndReopen(21);
    // After 61 s of virtual time no poll remains, so a termination that happens later never leads
    // to a reopen.
    m_scheduler.advance(std::chrono::seconds(61));
    EXPECT_EQ(m_scheduler.pending(), 0u);
    m_apps.terminated.insert(21);
    m_scheduler.advance(std::chrono::seconds(5));
    EXPECT_TRUE(m_apps.reopened.empty());
}

// Links currentHolder to SecureInputLeakDetector. The holder, pid 30, is not the frontmost pid 31.
// With the default threshold, the first observation plus five more seconds is enough for the
// detector to report the leak as started.
TEST_F(SecureInputMonitorTest, ABackgroundHolderIsDetectedAsALeakThroughTheHolderQuery) {
    m_apps.apps[30] = app(30, "Password Manager", "org.example.Vault");
    m_console.hold(30);
    auto detector = SecureInputLeakDetector::make(SecureInputLeakDetector::defaultThreshold);
    const std::int32_t frontPid = 31;
    auto observe = [&] {
        const auto holder = m_monitor.currentHolder(std::nullopt);
        // The detector receives the virtual wall time, the holder's pid or nullopt, and the
        // frontmost pid.
        return detector.update(m_scheduler.wallNow(), holder ? std::optional(holder->pid) : std::nullopt,
                               frontPid);
    };
    observe();
    m_scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(observe(), SecureInputLeakDetector::Transition::started);
    EXPECT_EQ(detector.leakedPID(), 30);
}

// NoConsoleUsers supplies no records, so the monitor never has a holder to report.
TEST(NoConsoleUsersTest, LinuxNeverReportsAHolder) {
    NoConsoleUsers console;
    FakeApps apps;
    FakeScheduler scheduler;
    SecureInputMonitor monitor(console, apps, scheduler, uid, ownPid);
    EXPECT_EQ(monitor.currentHolder(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tappino
