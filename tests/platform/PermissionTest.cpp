#include "app/platform/linux/EvdevPermission.h"
#include "app/platform/linux/KeyboardTest.h"
#include "app/system/PermissionMonitor.h"
#include "platform/WaitUntil.h"
#include "support/FakeScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tappino {
namespace {

using test::waitUntil;

struct ScriptedCheck final : PermissionCheck {
    bool check() override {
        ++calls;
        return answer;
    }
    bool answer = false;
    int calls = 0;
};

TEST(PermissionMonitorTest, TicksEveryTwoSecondsTellingObserversOnlyOfChanges) {
    ScriptedCheck check;
    FakeScheduler scheduler;
    PermissionMonitor monitor(check, scheduler);
    EXPECT_FALSE(monitor.granted());
    std::string log;
    QObject::connect(&monitor, &PermissionMonitor::grantedChanged,
                     [&](bool g) { log += g ? "granted " : "revoked "; });
    monitor.setOnTick([&] { log += "tick "; });

    monitor.start();
    monitor.start();  // neither checks again nor adds a timer
    EXPECT_EQ(check.calls, 2);
    EXPECT_EQ(scheduler.pending(), 1u);

    scheduler.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(log, "");
    check.answer = true;
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(log, "granted tick ");  // the observer runs before onTick
    scheduler.advance(std::chrono::seconds(4));
    EXPECT_EQ(log, "granted tick tick tick ");
    check.answer = false;
    scheduler.advance(std::chrono::seconds(2));
    EXPECT_EQ(log, "granted tick tick tick revoked tick ");
    EXPECT_EQ(scheduler.pending(), 1u);
}

TEST(PermissionMonitorTest, StartTellsObserversWhenTheFirstAnswerWasOutdated) {
    ScriptedCheck check;
    FakeScheduler scheduler;
    PermissionMonitor monitor(check, scheduler);
    int told = 0;
    QObject::connect(&monitor, &PermissionMonitor::grantedChanged, [&](bool) { ++told; });
    check.answer = true;
    monitor.start();
    EXPECT_TRUE(monitor.granted());
    EXPECT_EQ(told, 1);
}

TEST(PermissionMonitorTest, NoTickAfterTheMonitorIsGone) {
    ScriptedCheck check;
    FakeScheduler scheduler;
    {
        PermissionMonitor monitor(check, scheduler);
        monitor.start();
    }
    EXPECT_EQ(scheduler.pending(), 0u);
}

// KEY_Q..KEY_P (16-25), KEY_A..KEY_L (30-38), KEY_Z..KEY_M (44-50) and KEY_SPACE (57).
const QByteArray lettersAndSpace = "207f07fc3ff0000";

// A fake /dev/input and /sys/class/input: event0 a keyboard, event1 a mouse.
class EvdevPermissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        addDevice("event0", "120013 0 0 0 1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe");
        addDevice("event1", "1f0000 0 0 0 0");
    }
    void addDevice(const QString& name, const QByteArray& keyBits) {
        addKeyBits(name, keyBits);
        addNode(name);
    }
    void addKeyBits(const QString& name, const QByteArray& keyBits) {
        const QString caps = m_dir.filePath("sys/" + name + "/device/capabilities");
        QDir().mkpath(caps);
        QFile bits(caps + "/key");
        ASSERT_TRUE(bits.open(QIODevice::WriteOnly));
        bits.write(keyBits + "\n");
    }
    void addNode(const QString& name) {
        QDir().mkpath(m_dir.filePath("dev"));
        QFile node(m_dir.filePath("dev/" + name));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
    EvdevPermission permission(bool fallback) {
        return EvdevPermission(m_dir.filePath("dev"), m_dir.filePath("sys"), [fallback] { return fallback; });
    }
    QTemporaryDir m_dir;
};

TEST_F(EvdevPermissionTest, AReadableKeyboardGrantsAndOnlyKeyboardsCount) {
    auto p = permission(false);
    EXPECT_TRUE(p.check());
    QFile::remove(m_dir.filePath("dev/event0"));  // only the mouse is left
    EXPECT_FALSE(p.check());
    EXPECT_TRUE(permission(true).check());  // an X11 session serves instead
}

// The folder is read again only after it changed: no scan of /dev/input and sysfs at every tick
// while no keyboard is readable.
TEST_F(EvdevPermissionTest, AKeyboardAddedLaterIsFoundOnceTheFolderChanged) {
    QFile::remove(m_dir.filePath("dev/event0"));
    auto p = permission(false);
    EXPECT_FALSE(p.check());
    // A keyboard whose node appeared unseen (its key bits written after the check's scan, as a
    // stand-in for a scan that did not happen): found only once the folder reports a change.
    addKeyBits("event0", lettersAndSpace);
    EXPECT_FALSE(p.check()) << "no change seen: no scan";
    addDevice("event7", lettersAndSpace);
    EXPECT_TRUE(waitUntil([&] { return p.check(); }));
}

// One test for the permission and the key tap: the letters and Space, read from sysfs.
TEST(KeyboardTestTest, TheLettersAndSpaceMakeAKeyboard) {
    struct Case {
        const char* name;
        QByteArray bits;
        bool keyboard;
    };
    const Case cases[] = {
        {"a full keyboard", "120013 0 0 0 1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe",
         true},
        {"letters and space only", lettersAndSpace, true},
        {"Esc to D, no Z or Space (a keypad with a few keys)", "fffffffe", false},
        {"letters without Space", "7f07fc3ff0000", false},
        {"a mouse", "1f0000 0 0 0 0", false},
        {"nothing", "", false},
        {"not hexadecimal", "zz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyboardTest::fromSysfsKeyBits(c.bits), c.keyboard);
    }
}

// udev runs the rule files of all its folders in the order of their names, and systemd's
// 73-seat-late.rules turns the uaccess tag into the seat user's access: a tag added later is lost.
TEST(EvdevPermissionHelp, TheUdevRuleRunsBeforeTheSeatRules) {
    for (const QString& appId : {QStringLiteral("app.example.Test"), QStringLiteral("zzz.Late")}) {
        const auto help = EvdevPermission::accessHelp(appId);
        const QFileInfo rule(help.udevRulePath);
        EXPECT_EQ(rule.path(), "/etc/udev/rules.d");
        EXPECT_LT(rule.fileName(), QStringLiteral("73-seat-late.rules")) << rule.fileName().toStdString();
        EXPECT_TRUE(rule.fileName().endsWith(QStringLiteral(".rules")));
        EXPECT_TRUE(help.udevRule.contains(QStringLiteral("ENV{ID_INPUT_KEYBOARD}==\"1\"")));
        EXPECT_TRUE(help.udevRule.contains(QStringLiteral("TAG+=\"uaccess\"")));
    }
}

}  // namespace
}  // namespace tappino

#include "ui/menu/MenuAccessHelp.h"

namespace tappino::test {
namespace {

TEST(MenuAccessHelpTest, NamesBothWaysToReadTheKeyboards) {
    const QString text =
        MenuAccessHelp::text(EvdevPermission::accessHelp(QStringLiteral("app.example.Tappino")));
    for (const char* part : {"/etc/udev/rules.d/70-app.example.Tappino-keyboards.rules", R"(TAG+="uaccess")",
                             "udevadm trigger", "usermod -aG input",
                             // what either way gives away, and that no restart is needed
                             "すべてのキー入力を読める", "自分で気づきます"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

}  // namespace
}  // namespace tappino::test
