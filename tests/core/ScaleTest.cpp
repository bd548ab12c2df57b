/*
 * Checks ScaleEngine and ScaleSettings. pitches lists the semitone offsets of a scale kind from
 * tonic - 12 up the given number of octaves, lowered an octave when the top passes 24. nextOffset
 * picks the next offset from that list by the motion in ScaleSettings. It uses a ScaleState
 * carried between calls, the pressed key's keyPosition, or one draw from a RandomSource. Disabled
 * settings give nothing. make clamps tonic and octaves, and decode reads each JSON key separately.
 */
#include "core/ScaleEngine.h"
#include "core/SeededRandomSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace tappino {
namespace {

// Enabled settings built through make, so tonic and octaves are clamped.
ScaleSettings scale(ScaleKind kind, int tonic, int octaves, ScaleMotion motion) {
    return ScaleSettings::make(true, kind, tonic, octaves, motion);
}

// Fresh state and a fixed seed on each call, so the sequence repeats. value() throws if nextOffset
// gives nothing, so only enabled settings fit here.
std::vector<int> walk(const ScaleSettings& settings, int steps,
                      std::optional<std::uint16_t> key = std::nullopt) {
    ScaleState state;
    SeededRandomSource random(1);
    std::vector<int> offsets;
    for (int i = 0; i < steps; ++i)
        offsets.push_back(ScaleEngine::nextOffset(settings, state, key, random).value());
    return offsets;
}

TEST(ScaleEngine, PitchLists) {
    // Major on tonic 0 over one octave: eight offsets, -12 to 0, with the tonic at both ends.
    EXPECT_EQ(ScaleEngine::pitches(ScaleKind::major, 0, 1),
              (std::vector<int>{-12, -10, -8, -7, -5, -3, -1, 0}));
    EXPECT_EQ(ScaleEngine::pitches(ScaleKind::ryukyu, 2, 1), (std::vector<int>{-10, -6, -5, -3, 1, 2}));

    struct Case {
        ScaleKind kind;
        int tonic;
        int octaves;
        std::size_t count;
        int first;
        int last;
    };
    // The list runs from tonic - 12 up octaves * 12 and drops 12 when its top passes 24. Major on
    // tonic 1 spans -11 to 25 and so becomes -23 to 13. Out-of-range tonic and octaves are clamped
    // before the list is built.
    const Case cases[] = {
        {ScaleKind::pentatonic, 7, 3, 16, -17, 19},  // -5...31 lowered once
        {ScaleKind::chromatic, 11, 3, 37, -13, 23},  // -1...35 lowered once
        {ScaleKind::major, 0, 3, 22, -12, 24},       // ends at exactly 24: not lowered
        {ScaleKind::major, 1, 3, 22, -23, 13},       // ends at 25: lowered
        {ScaleKind::minor, 14, 0, 8, -1, 11},        // clamped to tonic 11, one octave
        {ScaleKind::yonanukiMinor, -3, 9, 16, -12, 24}, {ScaleKind::miyakobushi, 0, 2, 11, -12, 12},
    };
    for (const auto& c : cases) {
        const auto list = ScaleEngine::pitches(c.kind, c.tonic, c.octaves);
        ASSERT_EQ(list.size(), c.count) << scaleKindRawValue(c.kind) << ' ' << c.tonic;
        EXPECT_EQ(list.front(), c.first) << scaleKindRawValue(c.kind);
        EXPECT_EQ(list.back(), c.last) << scaleKindRawValue(c.kind);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    const ScaleSettings off = ScaleSettings::make(false, ScaleKind::pentatonic, 7, 3, ScaleMotion::random);
    // pitchesForSettings builds the list even when the scale is disabled.
    EXPECT_EQ(ScaleEngine::pitchesForSettings(off), ScaleEngine::pitches(ScaleKind::pentatonic, 7, 3));
}

TEST(ScaleEngine, KeyPositions) {
    // Positions run from 0 at the left end of a row to 1 at its right end. T, fifth of ten keys,
    // gives 4/9, and H, sixth of eleven, gives 5/10. Space and ¥ have no position.
    EXPECT_EQ(ScaleEngine::keyPosition(12), 0.0);                // Q
    EXPECT_EQ(ScaleEngine::keyPosition(35), 1.0);                // P
    EXPECT_DOUBLE_EQ(*ScaleEngine::keyPosition(17), 4.0 / 9.0);  // T
    EXPECT_EQ(ScaleEngine::keyPosition(39), 1.0);                // ' ends the eleven-key home row
    EXPECT_DOUBLE_EQ(*ScaleEngine::keyPosition(4), 0.5);         // H
    EXPECT_EQ(ScaleEngine::keyPosition(49), std::nullopt);
    EXPECT_EQ(ScaleEngine::keyPosition(93), std::nullopt);
}

TEST(ScaleEngine, AscendingWrapsToTheBottom) {
    // After the top offset 0 the walk starts again at -12.
    EXPECT_EQ(walk(scale(ScaleKind::major, 0, 1, ScaleMotion::ascending), 10),
              (std::vector<int>{-12, -10, -8, -7, -5, -3, -1, 0, -12, -10}));
}

TEST(ScaleEngine, UpDownPlaysEachEndOnce) {
    // At each end the walk turns without repeating the end note: 0 is followed by -1, and -12 by
    // -10.
    EXPECT_EQ(walk(scale(ScaleKind::major, 0, 1, ScaleMotion::upDown), 17),
              (std::vector<int>{-12, -10, -8, -7, -5, -3, -1, 0, -1, -3, -5, -7, -8, -10, -12, -10, -8}));
}

TEST(ScaleEngine, StateOutsideTheListIsBroughtBack) {
    SeededRandomSource random(0);
    const auto up = scale(ScaleKind::major, 0, 1, ScaleMotion::ascending);
    ScaleState state{100, 1};
    // An index past the end is taken modulo the list length, 100 mod 8 = 4, giving -5 and leaving
    // the index at 5.
    EXPECT_EQ(ScaleEngine::nextOffset(up, state, std::nullopt, random), -5);  // position 100 mod 8 = 4
    EXPECT_EQ(state.index, 5);
    state = ScaleState{-3, 1};
    EXPECT_TRUE(ScaleEngine::nextOffset(up, state, std::nullopt, random).has_value());
    const auto upDown = scale(ScaleKind::major, 0, 1, ScaleMotion::upDown);
    state = ScaleState{50, 1};
    // For upDown, index 50 plays the top offset 0 and leaves the state one below it, heading down.
    EXPECT_EQ(ScaleEngine::nextOffset(upDown, state, std::nullopt, random), 0);
    EXPECT_EQ(state, (ScaleState{6, -1}));
}

TEST(ScaleEngine, KeyPositionMotionMapsRowsOntoTheList) {
    const auto settings = scale(ScaleKind::major, 0, 2, ScaleMotion::keyPosition);
    const auto list = ScaleEngine::pitchesForSettings(settings);
    ASSERT_EQ(list.size(), 15u);
    struct Case {
        std::optional<std::uint16_t> key;
        std::size_t position;
    };
    // With 15 offsets, T at 4/9 lands on index 6 and E on index 3. A key with no position, or no
    // key at all, takes the middle index 7, as H does at exactly 0.5. The state is never touched.
    const Case cases[] = {{12, 0}, {35, 14}, {17, 6}, {49, 7}, {std::nullopt, 7}, {4, 7}, {14, 3}};
    for (const auto& c : cases) {
        ScaleState state{3, -1};
        SeededRandomSource random(0);
        EXPECT_EQ(ScaleEngine::nextOffset(settings, state, c.key, random), list[c.position])
            << (c.key ? *c.key : -1);
        EXPECT_EQ(state, (ScaleState{3, -1}));
    }
    // E in the 37-value chromatic list: 36 * 2/9 is 8 exactly.
    const auto wide = scale(ScaleKind::chromatic, 0, 3, ScaleMotion::keyPosition);
    ScaleState state;
    SeededRandomSource random(0);
    EXPECT_EQ(ScaleEngine::nextOffset(wide, state, 14, random), ScaleEngine::pitchesForSettings(wide)[8]);
}

TEST(ScaleEngine, RandomMotionDrawsFromTheSourceWithoutState) {
    const auto settings = scale(ScaleKind::pentatonic, 0, 1, ScaleMotion::random);
    const auto list = ScaleEngine::pitchesForSettings(settings);
    SeededRandomSource random(0);
    SeededRandomSource mirror(0);
    ScaleState state;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        const auto offset = ScaleEngine::nextOffset(settings, state, 12, random);
        // The mirror, seeded alike, shows that each note costs exactly one draw with the list size
        // as bound.
        ASSERT_EQ(offset, list[static_cast<std::size_t>(mirror.nextIndex(static_cast<int>(list.size())))]);
        seen.insert(*offset);
    }
    // 60 draws reach every offset of the pentatonic list, and the state stays at its default.
    EXPECT_EQ(seen.size(), list.size());
    EXPECT_EQ(state, ScaleState{});
}

TEST(ScaleEngine, DisabledScaleGivesNothingAndKeepsState) {
    auto settings = ScaleSettings::make(false, ScaleKind::major, 0, 1, ScaleMotion::ascending);
    ScaleState state{2, -1};
    SeededRandomSource random(0);
    EXPECT_EQ(ScaleEngine::nextOffset(settings, state, 12, random), std::nullopt);
    EXPECT_EQ(state, (ScaleState{2, -1}));
    // A zero state shows no draw was made.
    EXPECT_EQ(random.state(), 0u);
}

TEST(ScaleSettings, MakeClampsTonicAndOctaves) {
    // make clamps tonic to 0..11 and octaves to 1..3.
    EXPECT_EQ(ScaleSettings::make(true, ScaleKind::minor, 12, 0, ScaleMotion::upDown),
              (ScaleSettings{true, ScaleKind::minor, 11, 1, ScaleMotion::upDown}));
    EXPECT_EQ(ScaleSettings::make(false, ScaleKind::major, -3, 5, ScaleMotion::random),
              (ScaleSettings{false, ScaleKind::major, 0, 3, ScaleMotion::random}));
}

TEST(ScaleSettings, JsonReadsEachKeyByItself) {
    struct Case {
        const char* json;
        ScaleSettings expected;
    };
    // Each key is read by itself; a value of the wrong type, or an unknown string, keeps that
    // field's default. "lydian" leaves kind at major, 1 is not a boolean, and "UpDown" differs in
    // case. 2.0 counts as 2. Out-of-range integers clamp, so 14 gives 11 and 9007199254740993 also
    // gives 11, while 1e30 leaves tonic at 0.
    const Case cases[] = {
        {R"({})", ScaleSettings{}},
        {R"({"enabled":true,"kind":"lydian","tonic":14})",
         ScaleSettings{true, ScaleKind::major, 11, 1, ScaleMotion::ascending}},
        {R"({"enabled":1,"kind":"ryukyu","tonic":-2,"octaves":2.0,"motion":"keyPosition","x":0})",
         ScaleSettings{false, ScaleKind::ryukyu, 0, 2, ScaleMotion::keyPosition}},
        {R"({"enabled":null,"kind":3,"tonic":4.5,"octaves":true,"motion":"UpDown"})", ScaleSettings{}},
        {R"({"tonic":1e30,"octaves":-99999999999})",
         ScaleSettings{false, ScaleKind::major, 0, 1, ScaleMotion::ascending}},
        {R"({"tonic":9007199254740993,"octaves":3})",
         ScaleSettings{false, ScaleKind::major, 11, 3, ScaleMotion::ascending}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleSettings::decode(nlohmann::json::parse(c.json)), c.expected) << c.json;
    // Any top-level value other than an object decodes to nothing.
    for (const char* bad : {"[]", "null", "3", "\"major\""})
        EXPECT_EQ(ScaleSettings::decode(nlohmann::json::parse(bad)), std::nullopt) << bad;

    // For every kind and motion, encode writes enabled, kind, tonic, octaves and motion in that
    // order, and decode returns the same settings.
    for (auto kind : scaleKindAllCases()) {
        for (auto motion : scaleMotionAllCases()) {
            const auto value = ScaleSettings::make(true, kind, 5, 2, motion);
            const nlohmann::ordered_json written = value.encode();
            EXPECT_EQ(written.dump(), "{\"enabled\":true,\"kind\":\"" + std::string(scaleKindRawValue(kind)) +
                                          "\",\"tonic\":5,\"octaves\":2,\"motion\":\"" +
                                          std::string(scaleMotionRawValue(motion)) + "\"}");
            EXPECT_EQ(ScaleSettings::decode(written), value);
        }
    }
}

}  // namespace
}  // namespace tappino
