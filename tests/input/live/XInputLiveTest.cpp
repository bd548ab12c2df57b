// Run by run-x11.sh, under Xvfb; keys are typed through XTest.
#include "app/platform/linux/KeyTap.h"
#include "app/platform/linux/LogindGate.h"
#include "app/platform/linux/XkbInputSource.h"

#include "input/InputTestSupport.h"

#include "input/live/FakeLogind.h"
#include "input/live/Typist.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

using test::Typist;

struct Delivered {
    std::uint16_t keyCode;
    std::uint8_t modifiers;
    bool repeat;
    double time;
};

class XInputKeyTapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(typist.ok());
        tap.setOnKeyDown([this](std::uint16_t code, KeyModifiers mods, bool repeat, double time) {
            delivered.push_back({code, mods.rawValue, repeat, time});
        });
    }
    void TearDown() override {
        if (!typist.ok())
            return;
        // Keys left down by a failed test would stay held for the next one.
        const unsigned held[] = {KEY_LEFTSHIFT, KEY_LEFTMETA, KEY_A, KEY_D, KEY_RIGHTALT};
        for (unsigned code : held)
            typist.key(code, false);
    }
    bool waitFor(std::size_t count) {
        return test::waitUntil([&] { return delivered.size() >= count; });
    }

    Typist typist;
    // No event devices here: the tap must take XInput2.
    KeyTap tap{"/nonexistent"};
    std::vector<Delivered> delivered;
};

TEST_F(XInputKeyTapTest, DeliversTypedKeysWithModifiersRepeatsAndDeliveryTime) {
    ASSERT_TRUE(tap.start());
    EXPECT_EQ(tap.backend(), KeyTap::Backend::xinput);
    EXPECT_TRUE(tap.start()) << "a second start keeps the one tap";

    const double before = KeyTap::now();
    typist.tap(KEY_A);
    typist.key(KEY_LEFTSHIFT, true);
    typist.tap(KEY_S);
    typist.key(KEY_LEFTSHIFT, false);
    typist.key(KEY_LEFTMETA, true);
    typist.key(KEY_RIGHTALT, true);
    typist.tap(KEY_ENTER);
    typist.key(KEY_RIGHTALT, false);
    typist.key(KEY_LEFTMETA, false);
    typist.key(KEY_D, true);
    typist.key(KEY_D, true);  // held: the second press of a key already down
    typist.key(KEY_D, false);
    typist.tap(KEY_VOLUMEUP);  // no virtual key code: dropped
    typist.tap(KEY_D);
    ASSERT_TRUE(waitFor(8));
    test::spin(50);
    const double after = KeyTap::now();

    struct Expected {
        std::uint16_t keyCode;
        std::uint8_t modifiers;
        bool repeat;
    };
    const Expected expected[] = {
        {0, 0, false},  {56, 8, false}, {1, 8, false}, {55, 1, false}, {61, 5, false},
        {36, 5, false}, {2, 0, false},  {2, 0, true},  {2, 0, false},
    };
    ASSERT_EQ(delivered.size(), std::size(expected));
    double last = before;
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        EXPECT_EQ(delivered[i].keyCode, expected[i].keyCode) << i;
        EXPECT_EQ(delivered[i].modifiers, expected[i].modifiers) << i;
        EXPECT_EQ(delivered[i].repeat, expected[i].repeat) << i;
        EXPECT_GE(delivered[i].time, last) << i;
        last = delivered[i].time;
    }
    EXPECT_LE(last, after);
}

TEST_F(XInputKeyTapTest, AModifierHeldBeforeStartCounts) {
    typist.key(KEY_LEFTSHIFT, true);
    ASSERT_TRUE(tap.start());
    typist.tap(KEY_Q);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(delivered[0].keyCode, 12);
    EXPECT_EQ(delivered[0].modifiers, KeyModifiers::shift);
}

TEST_F(XInputKeyTapTest, StopEndsDeliveryAndStartAfterStopBeginsAgain) {
    tap.stop();  // without a tap: nothing happens
    ASSERT_TRUE(tap.start());
    tap.stop();
    EXPECT_FALSE(tap.isRunning());
    typist.tap(KEY_A);
    test::spin(100);
    EXPECT_TRUE(delivered.empty());

    ASSERT_TRUE(tap.start());
    typist.tap(KEY_B);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(delivered[0].keyCode, 11);
}

TEST_F(XInputKeyTapTest, WithoutHandlerKeysAreDroppedSilently) {
    tap.setOnKeyDown(nullptr);
    ASSERT_TRUE(tap.start());
    typist.tap(KEY_A);
    test::spin(100);
    EXPECT_TRUE(delivered.empty());
}

// Raw events pass a screen locker's keyboard grab: the tap itself stays silent while the session is
// locked.
TEST(XInputKeyTapLock, KeysOfALockedSessionAreDropped) {
    Typist typist;
    ASSERT_TRUE(typist.ok());
    test::FakeLogindThread logind;
    logind->locked = true;
    logind.start();
    auto ownGate = std::make_unique<LogindGate>(QDBusConnection::sessionBus());
    const LogindGate* gate = ownGate.get();
    KeyTap tap{"/nonexistent", std::move(ownGate)};
    std::vector<std::uint16_t> delivered;
    tap.setOnKeyDown([&](std::uint16_t code, KeyModifiers, bool, double) { delivered.push_back(code); });
    ASSERT_TRUE(tap.start());
    ASSERT_EQ(tap.backend(), KeyTap::Backend::xinput);
    typist.tap(KEY_A);
    test::spin(150);
    EXPECT_TRUE(delivered.empty());

    logind->setLocked(false);
    ASSERT_TRUE(test::waitUntil([&] { return gate->isOpen(); }));
    typist.tap(KEY_B);
    ASSERT_TRUE(test::waitUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<std::uint16_t>{11});
}

// The group itself cannot be switched under Xvfb (it keeps its built-in one-group keymap), so the
// layout list is what changes here.
TEST(XkbInputSource, NamesTheCurrentLayoutAndFollowsLayoutChanges) {
    Typist typist;
    ASSERT_TRUE(typist.ok());
    typist.setLayoutNames("us,jp");

    XkbInputSource source;
    source.start();
    EXPECT_EQ(source.current(), (InputSourceInfo{"xkb:us", "us"}));
    int changes = 0;
    source.onChanged = [&] { ++changes; };

    typist.setLayoutNames("jp");
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(source.current(), (InputSourceInfo{"xkb:jp", "jp"}));

    // Rewriting the same list is no change; an empty list falls back to the fixed id.
    typist.setLayoutNames("jp");
    typist.setLayoutNames("");
    ASSERT_TRUE(test::waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(source.current().id, "xkb:default");
}

TEST(XkbInputSource, WithoutDisplayGivesTheDefaultId) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    XkbInputSource source;
    source.start();
    qputenv("DISPLAY", display);
    EXPECT_EQ(source.current().id, "xkb:default");
}

}  // namespace
}  // namespace tappino
