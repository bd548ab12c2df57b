#include "app/platform/linux/EvdevDecoder.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

struct Delivered {
    std::uint16_t keyCode;
    std::uint8_t modifiers;
    bool repeat;
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    return os << "{" << d.keyCode << ", mods " << int(d.modifiers) << ", repeat " << d.repeat << "}";
}

input_event key(std::uint16_t code, std::int32_t value) {
    input_event ev{};
    ev.type = EV_KEY;
    ev.code = code;
    ev.value = value;
    return ev;
}

input_event syn(std::uint16_t code = SYN_REPORT) {
    input_event ev{};
    ev.type = EV_SYN;
    ev.code = code;
    return ev;
}

input_event msc() {
    input_event ev{};
    ev.type = EV_MSC;
    ev.code = MSC_SCAN;
    ev.value = 0x70004;
    return ev;
}

struct DecoderHarness {
    std::vector<Delivered> delivered;
    std::optional<KeyTapState::Keys> deviceState;  // what the device reports after a drop
    int stateReads = 0;
    EvdevDecoder decoder{[this](std::uint16_t code, bool repeat) {
                             delivered.push_back({code, decoder.modifiers().rawValue, repeat});
                         },
                         [this](KeyTapState::Keys& keys) {
                             ++stateReads;
                             if (!deviceState)
                                 return false;
                             keys = *deviceState;
                             return true;
                         }};

    void feed(const std::vector<input_event>& events) { decoder.feed(events.data(), events.size()); }
};

TEST(EvdevDecoder, DeliversPressesAndRepeatsButNotReleases) {
    struct Case {
        const char* name;
        std::vector<input_event> events;
        std::vector<Delivered> expected;
    };
    const Case cases[] = {
        {"press, repeat, release",
         {msc(), key(KEY_A, 1), syn(), key(KEY_A, 2), syn(), key(KEY_A, 0), syn()},
         {{0, 0, false}, {0, 0, true}}},
        {"shift held over a letter, then released",
         {key(KEY_LEFTSHIFT, 1), syn(), key(KEY_B, 1), syn(), key(KEY_LEFTSHIFT, 0), key(KEY_B, 0),
          key(KEY_B, 1)},
         {{56, 8, false}, {11, 8, false}, {11, 0, false}}},
        {"both shifts: releasing one keeps shift",
         {key(KEY_LEFTSHIFT, 1), key(KEY_RIGHTSHIFT, 1), key(KEY_LEFTSHIFT, 0), key(KEY_C, 1)},
         {{56, 8, false}, {60, 8, false}, {8, 8, false}}},
        {"Super, Ctrl, AltGr and Fn",
         {key(KEY_LEFTMETA, 1), key(KEY_RIGHTCTRL, 1), key(KEY_RIGHTALT, 1), key(KEY_FN, 1),
          key(KEY_SPACE, 1)},
         {{55, 1, false}, {62, 3, false}, {61, 7, false}, {63, 23, false}, {49, 23, false}}},
        {"caps lock is no modifier",
         {key(KEY_CAPSLOCK, 1), key(KEY_CAPSLOCK, 0), key(KEY_CAPSLOCK, 1), key(KEY_A, 1)},
         {{57, 0, false}, {57, 0, false}, {0, 0, false}}},
        {"keys without a virtual code are dropped",
         {key(KEY_VOLUMEUP, 1), key(BTN_LEFT, 1), key(KEY_ZENKAKUHANKAKU, 1), key(KEY_ENTER, 1)},
         {{36, 0, false}}},
        {"other event types are ignored", {syn(), msc(), syn(SYN_CONFIG)}, {}},
    };
    for (const auto& c : cases) {
        DecoderHarness h;
        h.feed(c.events);
        EXPECT_EQ(h.delivered, c.expected) << c.name;
    }
}

TEST(EvdevDecoder, SeededModifiersApplyToTheFirstKey) {
    DecoderHarness h;
    KeyTapState::Keys held;
    held.set(KEY_RIGHTMETA);
    h.decoder.seed(held);
    h.feed({key(KEY_Q, 1), key(KEY_RIGHTMETA, 0), key(KEY_Q, 1)});
    EXPECT_EQ(h.delivered, (std::vector<Delivered>{{12, 1, false}, {12, 0, false}}));
}

TEST(EvdevDecoder, AfterLostEventsSkipsTheBrokenFrameAndTakesTheDeviceState) {
    DecoderHarness h;
    h.deviceState = KeyTapState::Keys().set(KEY_LEFTCTRL);
    // Shift was held before the overflow; during it shift went up and Ctrl went down.
    h.feed({key(KEY_LEFTSHIFT, 1), syn(), syn(SYN_DROPPED), key(KEY_A, 1), key(KEY_LEFTSHIFT, 0), syn(),
            key(KEY_D, 1), syn()});
    EXPECT_EQ(h.stateReads, 1);
    EXPECT_EQ(h.delivered, (std::vector<Delivered>{{56, 8, false}, {2, 2, false}}));
}

TEST(EvdevDecoder, WhenTheDeviceCannotTellAfterADropNoKeyCountsAsHeld) {
    DecoderHarness h;
    h.feed({key(KEY_LEFTSHIFT, 1), syn(SYN_DROPPED), syn(), key(KEY_A, 1)});
    EXPECT_EQ(h.delivered.back(), (Delivered{0, 0, false}));
}

TEST(EvdevDecoder, ADropSplitAcrossReadsStillSkipsUntilTheNextReport) {
    DecoderHarness h;
    h.deviceState = KeyTapState::Keys();
    h.feed({syn(SYN_DROPPED), key(KEY_A, 1)});
    h.feed({key(KEY_S, 1), syn()});
    h.feed({key(KEY_F, 1)});
    EXPECT_EQ(h.delivered, (std::vector<Delivered>{{3, 0, false}}));
}

}  // namespace
}  // namespace tappino
