// Run by run-fcitx5.sh, with a real Fcitx5 (keyboard-jp and anthy) on a private session bus.
#include "app/platform/linux/InputSourceWatcher.h"

#include "input/InputTestSupport.h"
#include "input/live/Fcitx5Client.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using test::FocusedClient;
using test::StoppedDaemon;

// Reads until the id comes. A read that misses its short time-out on a loaded machine gives the last
// answer and asks again in the background; the answer arrives through the event loop, which runs
// between attempts only (shorter than the poll interval, so the poll cannot be what finds the id).
// The ceiling only catches a daemon that never switches.
bool readsWithoutEventLoop(InputSourceWatcher& watcher, const std::string& id) {
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (watcher.current().id == id)
            return true;
        QThread::msleep(25);
        QCoreApplication::processEvents();
    }
    return false;
}

TEST(Fcitx5Watcher, ReadsTheCurrentInputMethodAtEachReadAndAnnouncesSwitchesByPolling) {
    InputSourceWatcher watcher;
    int changes = 0;
    // What a listener reads on each notice, as the model does.
    InputSourceInfo announced;
    watcher.setOnChange([&] {
        ++changes;
        announced = watcher.current();
    });
    watcher.start();
    ASSERT_EQ(watcher.framework(), InputSourceWatcher::Framework::fcitx5);
    // No window has had the focus yet: the layout fallback stands in.
    EXPECT_EQ(watcher.current().id, "xkb:default");

    FocusedClient client;
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(readsWithoutEventLoop(watcher, "keyboard-jp"));
    // The names come with the connection, or a little later from a slow daemon; the poll then
    // announces the focus. How many notices that took depends on the machine's pace, so the count
    // starts once the poll has caught up.
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.current().name.empty(); }));
    ASSERT_TRUE(test::waitUntil([&] { return announced.id == "keyboard-jp" && !announced.name.empty(); }));
    const int before = changes;

    // A read right after the switch already sees it, before any notice (unless a slow answer let
    // the poll run in between).
    client.control(QStringLiteral("Activate"));
    ASSERT_TRUE(readsWithoutEventLoop(watcher, "anthy"));
    EXPECT_EQ(watcher.current().name, "Anthy");
    EXPECT_LE(changes, before + 1);

    ASSERT_TRUE(test::waitUntil([&] { return announced.id == "anthy"; }));
    EXPECT_EQ(changes, before + 1) << "one notice for one switch";
    test::spin(InputSourceWatcher::pollIntervalMs + 200);
    EXPECT_EQ(changes, before + 1) << "no notice without a change";
}

TEST(Fcitx5Watcher, KeepsTheLastInputMethodWhenTheFocusedWindowHasNone) {
    InputSourceWatcher watcher;
    watcher.start();
    {
        FocusedClient client;
        ASSERT_TRUE(client.ok());
        client.control(QStringLiteral("Deactivate"));
        ASSERT_TRUE(readsWithoutEventLoop(watcher, "keyboard-jp"));
    }
    // The client went away: no focused context, and the last answer stands.
    test::spin(100);
    EXPECT_EQ(watcher.current().id, "keyboard-jp");
}

TEST(Fcitx5Watcher, AHungDaemonCostsOneTimeOutThenTheLastAnswerServesUntilItAnswersAgain) {
    InputSourceWatcher watcher;
    watcher.start();
    FocusedClient client;
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(readsWithoutEventLoop(watcher, "keyboard-jp"));

    test::CurrentInputMethodCalls calls;
    ASSERT_TRUE(calls.ok());
    StoppedDaemon stopped;
    ASSERT_TRUE(stopped.ok());
    EXPECT_EQ(watcher.current().id, "keyboard-jp") << "the first read waits out its time-out";
    EXPECT_EQ(calls.sinceLastMark(), 2)
        << "the read that met the hung daemon asked, and left one question waiting";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(watcher.current().id, "keyboard-jp");
    EXPECT_EQ(calls.sinceLastMark(), 0) << "reads ask nothing while the question waits";

    // Once the daemon answers the question left waiting, reads follow its switches again.
    stopped.resume();
    client.control(QStringLiteral("Activate"));
    EXPECT_TRUE(test::waitUntil([&] { return watcher.current().id == "anthy"; }));
}

}  // namespace
}  // namespace tappino
