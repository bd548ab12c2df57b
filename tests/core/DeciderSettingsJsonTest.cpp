/*
 * Tests the JSON form of DeciderSettings. Encoding writes keys in a fixed order, writes optional
 * keys only when set, and fails on non-finite numbers. Decoding reads only objects and falls back
 * to the default key by key when a value has the wrong type. It clamps some values while reading
 * and leaves others for normalized(). Lists and maps are filtered member by member, and key-code
 * member names are parsed strictly. The helpers turn text into settings and list keys in the order
 * they were written.
 */
#include "core/DeciderSettings.h"
#include "core/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace tappino {
namespace {

// A parse or decode failure is recorded through EXPECT, but defaults are still returned so the
// test can go on.
DeciderSettings read(const char* text) {
    auto parsed = parseJson(text);
    EXPECT_TRUE(parsed) << text;
    auto settings = DeciderSettings::makeFromDecoder(parsed.value_or(nlohmann::json::object()));
    EXPECT_TRUE(settings) << text;
    return settings.value_or(DeciderSettings{});
}

// ordered_json keeps insertion order, so the keys come back in the order encode wrote them.
std::vector<std::string> keysOf(const nlohmann::ordered_json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    return keys;
}

// Every field is moved away from its default and every optional field is set, so a round trip
// exercises all of them.
DeciderSettings everythingSet() {
    DeciderSettings s;
    s.englishEnabled = false;
    s.playMode = PlayMode::always;
    s.burstIdleSeconds = 3.75;
    s.burstKeyCount = 9;
    s.accentOnSwitch = false;
    s.englishSound = "pop";
    s.englishVolume = 0.125;
    s.accentSound = "bell";
    s.japaneseSound = "caf\xC3\xA9 \xE9\x9F\xB3";
    s.japaneseVolume = 1.0;
    s.japanesePlayMode = PlayMode::burstOnly;
    s.specialKeys[SpecialKey::returnKey] = SpecialKeySound{"enter", 0.3, KeyScope::englishOnly, -4};
    // Edge values: volume 0.0 and the largest pitch, 12.
    s.specialKeys[SpecialKey::kana] = SpecialKeySound{"k", 0.0, KeyScope::japaneseOnly, 12};
    s.englishVariants = {"a", "b", "a"};
    s.englishRotation = Rotation::sequential;
    s.japaneseVariants = {"c"};
    s.japaneseRotation = Rotation::random;
    s.englishPitch = -7;
    s.japanesePitch = 12;
    s.pitchJitter = true;
    s.englishScale = ScaleSettings{true, ScaleKind::miyakobushi, 3, 2, ScaleMotion::keyPosition};
    s.japaneseScale = ScaleSettings{false, ScaleKind::chromatic, 11, 3, ScaleMotion::upDown};
    s.quietAfterSwitchKey = true;
    s.quietAfterShiftLetter = true;
    s.noticeOutput = NoticeOutput::soundAndLight;
    s.lightMenuBar = false;
    s.lightScreenEdge = true;
    s.marginBell = MarginBell{"ding", 77};
    // 65535 is the largest code a uint16 can hold.
    s.keySounds = {{0, "n0"}, {65535, "top"}, {49, "sp"}};
    s.keySoundsBase = "pop";
    return s;
}

TEST(DeciderSettingsJson, DefaultsWriteTwentyFiveKeysInOrderAndReadBack) {
    const auto written = DeciderSettings::defaults().encode();
    ASSERT_TRUE(written);
    // Defaults leave out japaneseSound, marginBell, keySounds and keySoundsBase, which leaves
    // these 25 keys.
    EXPECT_EQ(keysOf(*written),
              (std::vector<std::string>{"englishEnabled",        "playMode",         "burstIdleSeconds",
                                        "burstKeyCount",         "accentOnSwitch",   "englishSound",
                                        "englishVolume",         "accentSound",      "japaneseVolume",
                                        "japanesePlayMode",      "specialKeys",      "englishVariants",
                                        "englishRotation",       "japaneseVariants", "japaneseRotation",
                                        "englishPitch",          "japanesePitch",    "pitchJitter",
                                        "englishScale",          "japaneseScale",    "quietAfterSwitchKey",
                                        "quietAfterShiftLetter", "noticeOutput",     "lightMenuBar",
                                        "lightScreenEdge"}));
    // specialKeys is written even when empty, as an empty object.
    EXPECT_EQ((*written)["specialKeys"], nlohmann::ordered_json::object());
    // Empty text reads as the defaults, so every key has a default.
    EXPECT_EQ(read("{}"), DeciderSettings::defaults());
    EXPECT_EQ(DeciderSettings::makeFromDecoder(*written), DeciderSettings::defaults());
}

TEST(DeciderSettingsJson, FullValueWritesOptionalKeysAndRoundTrips) {
    const auto s = everythingSet();
    const auto written = s.encode();
    ASSERT_TRUE(written);
    // 29 is the 25 default keys plus the four optional ones. japaneseSound goes in at index 8,
    // right after accentSound.
    EXPECT_EQ(written->size(), 29u);
    EXPECT_EQ(keysOf(*written)[8], "japaneseSound");
    EXPECT_EQ(keysOf(*written).back(), "keySoundsBase");
    EXPECT_EQ(keysOf((*written)["specialKeys"]["returnKey"]),
              (std::vector<std::string>{"sound", "volume", "scope", "pitch"}));
    EXPECT_EQ(keysOf((*written)["marginBell"]), (std::vector<std::string>{"sound", "afterCharacters"}));
    // Key codes are written as decimal member names.
    EXPECT_EQ((*written)["keySounds"]["65535"], "top");
    EXPECT_EQ((*written)["keySounds"]["0"], "n0");

    // Through text as well, so the strings survive the writer and the safe parser.
    const auto back = DeciderSettings::makeFromDecoder(parseJson(dumpJson(*written)).value());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_EQ(DeciderSettings::makeFromDecoder(DeciderSettings::defaults().asmrVariant().encode().value()),
              DeciderSettings::defaults().asmrVariant());
}

TEST(DeciderSettingsJson, NonFiniteNumbersCannotBeWritten) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    using Place = void (*)(DeciderSettings&, double);
    // Each lambda puts the bad number into a different double field. The last one uses a
    // special-key volume.
    const Place places[] = {
        [](DeciderSettings& s, double v) { s.burstIdleSeconds = v; },
        [](DeciderSettings& s, double v) { s.englishVolume = v; },
        [](DeciderSettings& s, double v) { s.japaneseVolume = v; },
        [](DeciderSettings& s, double v) {
            s.specialKeys[SpecialKey::escape] = SpecialKeySound{"x", v};
        },
    };
    for (double v : bad) {
        for (const auto place : places) {
            DeciderSettings s;
            place(s, v);
            // Any one non-finite value fails the whole encode, and normalized() always turns it
            // into something encodable.
            EXPECT_EQ(s.encode(), std::nullopt) << v;
            EXPECT_TRUE(s.normalized().encode().has_value()) << v;
        }
    }
}

TEST(DeciderSettingsJson, OnlyObjectsRead) {
    for (const char* text : {"[]", "\"x\"", "3", "null", "true"})
        EXPECT_EQ(DeciderSettings::makeFromDecoder(nlohmann::json::parse(text)), std::nullopt) << text;
}

TEST(DeciderSettingsJson, EachKeyFallsBackByItself) {
    // Each key has a wrong type or an unknown enum spelling (enum names are case-sensitive, so
    // "Random" is refused). The result equals the defaults, and the unknown key is ignored.
    const auto s = read(R"({
        "englishEnabled": 0, "playMode": "sometimes", "burstIdleSeconds": true, "burstKeyCount": 2.5,
        "accentOnSwitch": "yes", "englishSound": 5, "englishVolume": "loud", "accentSound": null,
        "japaneseSound": null, "japaneseVolume": false, "specialKeys": [], "englishVariants": "pop",
        "englishRotation": "Random", "japaneseRotation": 1, "englishPitch": 1.5, "japanesePitch": "3",
        "pitchJitter": 1, "englishScale": [], "japaneseScale": "major", "noticeOutput": "lights",
        "lightMenuBar": null, "lightScreenEdge": "true", "marginBell": 60, "keySounds": [], "keySoundsBase": 7,
        "unknownKey": {"deep": [1, 2, 3]}
    })");
    EXPECT_EQ(s, DeciderSettings::defaults());

    // Readable values are taken unchanged, but for the clamps at reading.
    const auto t = read(R"({"burstKeyCount": 50, "englishVolume": 3, "burstIdleSeconds": 0.2,
        "englishPitch": 40, "japanesePitch": -40.0, "burstIdleSecondsExtra": 1, "japanesePlayMode": "burstOnly",
        "englishEnabled": false, "lightScreenEdge": true})");
    // 50 and a volume of 3 are kept at read time; normalized() later clamps burstKeyCount into [1,
    // 20].
    EXPECT_EQ(t.burstKeyCount, 50);
    EXPECT_EQ(t.englishVolume, 3.0);
    EXPECT_EQ(t.burstIdleSeconds, 0.2);
    // Pitches are clamped to ±12 while reading, and -40.0 counts as an integer.
    EXPECT_EQ(t.englishPitch, 12);
    EXPECT_EQ(t.japanesePitch, -12);
    EXPECT_EQ(t.japanesePlayMode, PlayMode::burstOnly);
    EXPECT_FALSE(t.englishEnabled);
    EXPECT_TRUE(t.lightScreenEdge);
    // A burst idle time of 0.2 survives reading, and normalized() raises it to 1.0.
    EXPECT_EQ(t.normalized().burstIdleSeconds, 1.0);

    // Integers beyond the 64-bit range are unreadable; within it they saturate and await normalisation.
    EXPECT_EQ(read(R"({"burstKeyCount": 18446744073709551615})").burstKeyCount, 5);
    EXPECT_EQ(read(R"({"burstKeyCount": 1e300})").burstKeyCount, 5);
    // 9e9 fits in 64 bits, so it is read, and normalized() clamps it to 20. -9e9 goes to 1 in the
    // same way.
    EXPECT_EQ(read(R"({"burstKeyCount": 9000000000})").normalized().burstKeyCount, 20);
    EXPECT_EQ(read(R"({"burstKeyCount": -9000000000})").normalized().burstKeyCount, 1);
}

TEST(DeciderSettingsJson, VariantListsKeepOnlyStrings) {
    const auto s =
        read(R"({"englishVariants": ["a", 1, null, {"x": "y"}, ["b"], "b"], "japaneseVariants": []})");
    EXPECT_EQ(s.englishVariants, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(s.japaneseVariants.empty());
    const auto object = nlohmann::json::parse(R"({"v": ["x", true, "y"], "w": {"0": "z"}})");
    // A key that is missing, or is an object instead of an array, gives an empty list.
    EXPECT_EQ(DeciderSettings::decodeLenientStrings(object, "v"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(DeciderSettings::decodeLenientStrings(object, "w").empty());
    EXPECT_TRUE(DeciderSettings::decodeLenientStrings(object, "missing").empty());
}

TEST(DeciderSettingsJson, SpecialKeysDropOnlyTheBadMembers) {
    // "Return" is not a key name, "tab" has no sound, "delete" is not an object and "eisu" has a
    // sound that is not a string, so all four are dropped.
    const auto s = read(R"({"specialKeys": {
        "returnKey": {"sound": "enter"},
        "Return": {"sound": "x"},
        "tab": {"volume": 0.3},
        "space": {"sound": "sp", "volume": 2.5, "scope": "japaneseOnly", "pitch": 40},
        "escape": {"sound": "esc", "volume": true, "scope": "nowhere", "pitch": 2.5},
        "delete": "del",
        "eisu": {"sound": 3}
    }})");
    ASSERT_EQ(s.specialKeys.size(), 3u);
    // A missing volume, scope and pitch fall back to 0.6, both and 0.
    EXPECT_EQ(s.specialKeys.at(SpecialKey::returnKey), (SpecialKeySound{"enter", 0.6, KeyScope::both, 0}));
    // Volume 2.5 is kept unclamped, and pitch 40 clamps to 12.
    EXPECT_EQ(s.specialKeys.at(SpecialKey::space), (SpecialKeySound{"sp", 2.5, KeyScope::japaneseOnly, 12}));
    // An invalid volume, scope or fractional pitch falls back member by member; the entry itself
    // is kept.
    EXPECT_EQ(s.specialKeys.at(SpecialKey::escape), (SpecialKeySound{"esc", 0.6, KeyScope::both, 0}));
}

TEST(DeciderSettingsJson, MarginBell) {
    struct Case {
        const char* json;
        std::optional<MarginBell> expected;
    };
    // afterCharacters clamps to [20, 120] and falls back to 60 when missing or not a number. With
    // no sound there is no bell.
    const Case cases[] = {
        {R"({"marginBell": {"sound": "ding", "afterCharacters": 5}})", MarginBell{"ding", 20}},
        {R"({"marginBell": {"sound": "ding", "afterCharacters": 500}})", MarginBell{"ding", 120}},
        {R"({"marginBell": {"sound": "ding"}})", MarginBell{"ding", 60}},
        {R"({"marginBell": {"sound": "ding", "afterCharacters": "70"}})", MarginBell{"ding", 60}},
        {R"({"marginBell": {"afterCharacters": 70}})", std::nullopt},
        {R"({"marginBell": null})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.json).marginBell, c.expected) << c.json;
}

TEST(DeciderSettingsJson, KeySoundMemberNames) {
    struct Case {
        const char* name;
        std::optional<std::uint16_t> code;
    };
    // One leading sign and leading zeros are accepted, but only zero may carry a minus.
    // Whitespace, exponents, hex, values above 65535, an overlong number and non-ASCII bytes are
    // refused.
    const Case cases[] = {
        {"0", 0},
        {"+1", 1},
        {"007", 7},
        {"-0", 0},
        {"-000", 0},
        {"65535", 65535},
        {"65536", std::nullopt},
        {"70000", std::nullopt},
        {"a", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-1", std::nullopt},
        {"1 ", std::nullopt},
        {" 1", std::nullopt},
        {"++1", std::nullopt},
        {"1e2", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\xD9\xA1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeciderSettings::parseKeyCode(c.name), c.code) << '"' << c.name << '"';

    // Bad names ("70000", "a") and the non-string value for "8" are dropped.
    const auto s = read(R"({"keySounds": {"0": "zero", "+1": "one", "007": "seven", "70000": "big",
        "a": "letter", "8": 8}, "keySoundsBase": "click"})");
    EXPECT_EQ(s.keySounds, (std::map<std::uint16_t, std::string>{{0, "zero"}, {1, "one"}, {7, "seven"}}));
    EXPECT_EQ(s.keySoundsBase, "click");

    const auto noBase = read(R"({"keySounds": {"0": "zero", "+1": "one"}})");
    // Without keySoundsBase all key sounds are dropped. With a base but no valid entry, the base
    // is dropped too.
    EXPECT_TRUE(noBase.keySounds.empty());
    EXPECT_EQ(noBase.keySoundsBase, std::nullopt);
    const auto nothingLeft = read(R"({"keySounds": {"x": "zero"}, "keySoundsBase": "click"})");
    EXPECT_EQ(nothingLeft.keySoundsBase, std::nullopt);

    // Two names for one key code: one value survives.
    const auto twice = read(R"({"keySounds": {"7": "a", "07": "b"}, "keySoundsBase": "click"})");
    // "7" and "07" name the same code. Which value wins is not fixed, so either one passes.
    ASSERT_EQ(twice.keySounds.size(), 1u);
    EXPECT_TRUE(twice.keySounds.at(7) == "a" || twice.keySounds.at(7) == "b");
}

TEST(DeciderSettingsJson, KeySoundsNeedTheirBaseToBeWritten) {
    DeciderSettings s;
    s.keySounds = {{3, "x"}, {12, "y"}};
    // The order is by numeric code, so "3" comes before "12" even though "12" sorts first as text.
    EXPECT_EQ(s.encodedKeySounds(),
              (std::vector<std::pair<std::string, std::string>>{{"3", "x"}, {"12", "y"}}));
    const auto withoutBase = s.encode().value();
    // Key sounds without a base write neither key, and a base without key sounds is not written
    // either.
    EXPECT_FALSE(withoutBase.contains("keySounds"));
    EXPECT_FALSE(withoutBase.contains("keySoundsBase"));
    EXPECT_TRUE(DeciderSettings::makeFromDecoder(withoutBase)->keySounds.empty());

    DeciderSettings baseOnly;
    baseOnly.keySoundsBase = "click";
    EXPECT_FALSE(baseOnly.encode()->contains("keySoundsBase"));
}

}  // namespace
}  // namespace tappino
