/*
 * Tests CustomSound: clamping of gain to [0.25, 2] and pitch to [-12, 12], the id format of a
 * prefix plus a lower-case UUID, and the set of known ids. It checks JSON encoding in a fixed
 * six-key order, and decoding that checks id, file name and duration together. Malformed sounds
 * share one error message, while a key of the wrong type gets a message naming it. Gain and pitch
 * are optional and fall back or clamp.
 */
#include "core/BuiltInSounds.h"
#include "core/CustomSound.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tappino {
namespace {

constexpr const char* uuidText = "0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d";
const double naN = std::numeric_limits<double>::quiet_NaN();

// The UUID in the id matches the one in the file name, so this object decodes. Each test changes a
// copy of it.
nlohmann::json validJson() {
    return {{"id", std::string("custom:") + uuidText},
            {"name", "Kick"},
            {"fileName", std::string(uuidText) + ".caf"},
            {"gain", 1.5},
            {"duration", 0.25},
            {"pitch", -3}};
}

TEST(CustomSound, MakeClampsGainAndPitch) {
    struct Case {
        double gain;
        int pitch;
        double storedGain;
        int storedPitch;
    };
    // 5.0 clamps to 2.0 and 0.1 to 0.25, NaN falls back to 1.0, +infinity clamps to 2.0, and 0.8
    // and -12 are kept.
    const Case cases[] = {
        {5.0, 13, 2.0, 12},   {0.1, -20, 0.25, -12},
        {naN, 0, 1.0, 0},     {std::numeric_limits<double>::infinity(), 12, 2.0, 12},
        {0.8, -12, 0.8, -12},
    };
    for (const auto& c : cases) {
        const auto sound = CustomSound::make("custom:x", "n", "x.caf", c.gain, 1.0, c.pitch);
        EXPECT_EQ(sound.gain(), c.storedGain) << c.gain;
        EXPECT_EQ(sound.pitch(), c.storedPitch) << c.pitch;
    }
}

TEST(CustomSound, IdsAreThePrefixAndTheLowerCaseUuid) {
    // Upper-case UUID text parses, and makeID writes it in lower case.
    const auto uuid = Uuid::parse("0AB1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(CustomSound::makeID(*uuid), std::string("custom:") + uuidText);
    // isCustomID looks only at the prefix and is case-sensitive, so "custom:" alone passes and
    // "Custom:x" fails.
    EXPECT_TRUE(CustomSound::isCustomID("custom:"));
    EXPECT_TRUE(CustomSound::isCustomID("custom:anything"));
    EXPECT_FALSE(CustomSound::isCustomID("Custom:x"));
    EXPECT_FALSE(CustomSound::isCustomID("click"));
}

TEST(CustomSound, KnownSoundIDsAreTheCatalogPlusTheCustomIds) {
    EXPECT_EQ(CustomSound::knownSoundIDs({}), BuiltInSounds::soundIDs());
    EXPECT_EQ(CustomSound::knownSoundIDs({}).size(), 231u);
    const auto a = CustomSound::make("custom:a", "a", "a.caf", 1, 1, 0);
    const auto b = CustomSound::make("custom:b", "b", "b.caf", 1, 1, 0);
    // a appears twice but counts once: 231 catalog ids plus 2 custom ids gives 233.
    const auto known = CustomSound::knownSoundIDs({a, b, a});
    EXPECT_EQ(known.size(), 233u);
    EXPECT_TRUE(known.count("custom:b"));
    EXPECT_TRUE(known.count("pzEnter"));
}

TEST(CustomSound, EncodesAllSixKeysInOrderAndDecodesBack) {
    const auto sound = CustomSound::decode(validJson());
    ASSERT_TRUE(sound);
    const auto json = sound->encode();
    ASSERT_TRUE(json);
    EXPECT_EQ(json->dump(),
              R"({"id":"custom:0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d","name":"Kick",)"
              R"("fileName":"0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d.caf","gain":1.5,"duration":0.25,)"
              R"("pitch":-3})");
    EXPECT_EQ(CustomSound::decode(nlohmann::json(*json)), sound);
}

TEST(CustomSound, EncodingFailsForADurationJsonCannotHold) {
    // make does not fix a NaN duration, and JSON cannot hold NaN, so encode returns nullopt.
    const auto sound = CustomSound::make("custom:x", "n", "x.caf", 1.0, naN, 0);
    EXPECT_FALSE(sound.encode());
}

TEST(CustomSound, DecodingChecksIdFileNameAndDurationAsAWhole) {
    struct Case {
        const char* what;
        const char* key;
        nlohmann::json value;
        const char* error;
    };
    const std::string upperId = "custom:0AB1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D";
    // Each case replaces one key in the valid object.
    const Case cases[] = {
        {"upper-case id", "id", upperId, "invalid custom sound"},
        {"no prefix", "id", uuidText, "invalid custom sound"},
        {"prefix only", "id", "custom:", "invalid custom sound"},
        {"braced uuid", "id", std::string("custom:{") + uuidText + "}", "invalid custom sound"},
        {"wav file", "fileName", std::string(uuidText) + ".wav", "invalid custom sound"},
        {"other uuid", "fileName", "1ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d.caf", "invalid custom sound"},
        {"upper-case file", "fileName", "0AB1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D.caf", "invalid custom sound"},
        {"path in file", "fileName", std::string("../") + uuidText + ".caf", "invalid custom sound"},
        {"negative duration", "duration", -1, "invalid custom sound"},
        {"infinite duration", "duration", std::numeric_limits<double>::infinity(), "invalid custom sound"},
        {"null id", "id", nullptr, "\"id\" is missing or not a string"},
        {"numeric name", "name", 3, "\"name\" is missing or not a string"},
        {"text duration", "duration", "0.25", "\"duration\" is missing or not a number"},
    };
    for (const auto& c : cases) {
        auto json = validJson();
        json[c.key] = c.value;
        std::string error;
        EXPECT_EQ(CustomSound::decode(json, &error), std::nullopt) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // The four required keys each fail when missing. Gain and pitch are optional and are tested
    // below.
    for (const char* key : {"id", "name", "fileName", "duration"}) {
        auto json = validJson();
        json.erase(key);
        EXPECT_EQ(CustomSound::decode(json), std::nullopt) << key;
    }
    EXPECT_EQ(CustomSound::decode(nlohmann::json::array()), std::nullopt);
}

TEST(CustomSound, OptionalGainAndPitchFallBackOrClamp) {
    struct Case {
        const char* what;
        nlohmann::json gain;  // null stands for a missing key
        nlohmann::json pitch;
        double expectedGain;
        int expectedPitch;
    };
    // Wrong kinds and booleans fall back to gain 1.0 and pitch 0. A fractional pitch such as 2.5
    // falls back to 0 and is not rounded, while 4.0 is read as 4. A pitch of 1e30 does not fit in
    // 64 bits and falls back to 0.
    const Case cases[] = {
        {"missing", nullptr, nullptr, 1.0, 0},       {"clamped high", 3, 40, 2.0, 12},
        {"clamped low", 0.01, -40, 0.25, -12},       {"wrong kinds", "loud", "2", 1.0, 0},
        {"fractional pitch", 0.5, 2.5, 0.5, 0},      {"integral float pitch", 1.0, 4.0, 1.0, 4},
        {"pitch beyond 64 bits", 1.0, 1e30, 1.0, 0}, {"bool pitch", true, true, 1.0, 0},
    };
    for (const auto& c : cases) {
        auto json = validJson();
        json.erase("gain");
        json.erase("pitch");
        if (!c.gain.is_null())
            json["gain"] = c.gain;
        if (!c.pitch.is_null())
            json["pitch"] = c.pitch;
        const auto sound = CustomSound::decode(json);
        ASSERT_TRUE(sound) << c.what;
        EXPECT_EQ(sound->gain(), c.expectedGain) << c.what;
        EXPECT_EQ(sound->pitch(), c.expectedPitch) << c.what;
    }
    auto empty = validJson();
    // Decoding accepts an empty name, even though rename in the library ignores blank names.
    empty["name"] = "";
    ASSERT_TRUE(CustomSound::decode(empty));
    EXPECT_EQ(CustomSound::decode(empty)->name(), "");
}

}  // namespace
}  // namespace tappino
