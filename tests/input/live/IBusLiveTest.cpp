// Run by run-ibus.sh, with a real ibus-daemon on a private session bus.
#include "app/platform/linux/InputSourceWatcher.h"

#include "input/InputTestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Without a display ibus reports a failure for layout engines (it cannot run setxkbmap) although
// it switches; the watcher's notice is what the tests wait for.
void ibus(const QStringList& arguments) {
    QProcess::execute(QStringLiteral("ibus"), arguments);
}

class IBusWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        watcher.setOnChange([this] { ++changes; });
        watcher.start();
        ASSERT_EQ(watcher.framework(), InputSourceWatcher::Framework::ibus);
    }

    void switchTo(const char* engine) {
        const int before = changes;
        ibus({QStringLiteral("engine"), QString::fromLatin1(engine)});
        ASSERT_TRUE(test::waitUntil([&] { return changes > before; })) << engine;
    }

    InputSourceWatcher watcher;
    int changes = 0;
};

TEST_F(IBusWatcherTest, FollowsEngineSwitchesAndAnnouncesOnlyRealChanges) {
    // The test script leaves the US layout selected.
    const InputSourceInfo layout = watcher.current();
    EXPECT_EQ(layout.id, "xkb:us::eng");
    EXPECT_FALSE(layout.name.empty());

    switchTo("anthy");
    EXPECT_EQ(watcher.current(), (InputSourceInfo{"anthy", "Anthy"}));
    EXPECT_EQ(changes, 1);

    // Choosing the engine that is already current changes nothing.
    ibus({QStringLiteral("engine"), QStringLiteral("anthy")});
    test::spin(300);
    EXPECT_EQ(changes, 1);

    switchTo("xkb:jp::jpn");
    EXPECT_EQ(watcher.current().id, "xkb:jp::jpn");
    switchTo("xkb:us::eng");
}

TEST_F(IBusWatcherTest, ASecondStartRegistersOnce) {
    watcher.start();
    switchTo("anthy");
    switchTo("xkb:us::eng");
    test::spin(200);
    EXPECT_EQ(changes, 2);
}

TEST_F(IBusWatcherTest, FallsBackWhenTheDaemonExitsAndReconnectsWhenItReturns) {
    switchTo("anthy");
    const int before = changes;
    ibus({QStringLiteral("exit")});
    ASSERT_TRUE(test::waitUntil([&] { return watcher.framework() == InputSourceWatcher::Framework::none; }));
    EXPECT_EQ(watcher.current().id, "xkb:default");
    EXPECT_EQ(changes, before + 1);

    ASSERT_TRUE(QProcess::execute(QStringLiteral("ibus-daemon"),
                                  {QStringLiteral("-d"), QStringLiteral("-r"),
                                   QStringLiteral("--panel=disable"), QStringLiteral("--xim=false")}) == 0);
    ASSERT_TRUE(test::waitUntil([&] { return watcher.framework() == InputSourceWatcher::Framework::ibus; }));
    switchTo("anthy");
    EXPECT_EQ(watcher.current().id, "anthy");
}

}  // namespace
}  // namespace tappino
