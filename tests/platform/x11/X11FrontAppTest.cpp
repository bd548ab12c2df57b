#include "app/platform/linux/X11FrontApp.h"
#include "app/system/FrontmostAppWatcher.h"
#include "platform/x11/X11Client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tappino {
namespace {

TEST(X11FrontAppTest, EachActivatedWindowReachesTheWatcherWithItsIdAndPid) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("applications"));
    QFile entry(dir.filePath("applications/org.example.Alpha.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Alpha\nStartupWMClass=AlphaWin\n");
    entry.close();
    DesktopEntries entries({dir.filePath("applications")});

    auto source = X11FrontApp::open(entries);
    ASSERT_NE(source, nullptr);
    FrontmostAppWatcher watcher(*source);
    int changes = 0;
    watcher.setOnChange([&] { ++changes; });
    watcher.start();

    Client alpha(QByteArray("alpha\0AlphaWin\0", 15), 4242);
    Client beta(QByteArray("beta\0BetaWin\0", 13), 4343, "org.example.Beta");
    // The window manager may have focused either on mapping: start from beta, whichever it chose.
    ASSERT_TRUE(activate(beta.window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.pid() == 4343; }, windowWaitMs));

    struct Step {
        const Client& client;
        const char* id;
        std::int32_t pid;
    };
    const Step a{alpha, "org.example.Alpha", 4242};
    const Step b{beta, "org.example.Beta", 4343};
    const std::vector<Step> steps{a, b, a};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        const int before = changes;
        ASSERT_TRUE(activate(step.client.window()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.pid() == step.pid; }, windowWaitMs));
        EXPECT_EQ(watcher.bundleID(), QString::fromUtf8(step.id));
        EXPECT_GT(changes, before);
    }
    // A second source reads the same front application without watching.
    EXPECT_EQ(X11FrontApp::open(entries)->current(),
              (FrontApp{QString::fromUtf8(steps.back().id), steps.back().pid}));
}

// A read that waits for its reply takes the activation notice that came first into xcb's queue,
// out of the socket's sight: the activation must still be delivered.
TEST(X11FrontAppTest, AnActivationReadAlongWithAPropertyIsNotLeftQueued) {
    DesktopEntries entries({});
    auto source = X11FrontApp::open(entries);
    ASSERT_NE(source, nullptr);
    std::vector<std::int32_t> pids;
    source->watch([&](const FrontApp& app) { pids.push_back(app.pid.value_or(0)); });
    Client gamma(QByteArray("gamma\0Gamma\0", 13), 4444);
    Client delta(QByteArray("delta\0Delta\0", 13), 4545);
    // The window manager may have focused either on mapping: start from delta, whichever it chose.
    ASSERT_TRUE(activate(delta.window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pids.empty() && pids.back() == 4545; }, windowWaitMs));
    for (const Client* client : {&gamma, &delta}) {
        const auto pid = client == &gamma ? 4444 : 4545;
        SCOPED_TRACE(pid);
        ASSERT_TRUE(activate(client->window()));  // done: the notice is on its way to us
        (void)source->current();                  // reads it along with the reply
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pids.empty() && pids.back() == pid; }, windowWaitMs));
    }
}

TEST(X11FrontAppTest, NoServerGivesNoSource) {
    DesktopEntries entries({});
    EXPECT_EQ(X11FrontApp::open(entries, ":9999"), nullptr);
}

}  // namespace
}  // namespace tappino
