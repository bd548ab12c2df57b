/*
 * Checks how a sound set manifest is decoded, encoded and compared. `fromData` parses the JSON
 * text and is strict about the manifest's own keys and each sound entry. Inside `settings` it is
 * lenient: a bad value there falls back to the default for that one field. `ManifestSound` decodes
 * and clamps pitch on its own. `encode` writes keys in a fixed order, and its output must read
 * back as an equal manifest.
 */
#include "core/SoundSetManifest.h"

#include "core/Json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tappino {
namespace {

// A complete sound entry, with gain 1.5 and pitch 3. Several cases splice it into a sounds list.
const char* soundText = R"({"id":"custom:1","name":"Kick","file":"sounds/a.wav","gain":1.5,"pitch":3})";

// Builds a version 1 manifest named "Set" whose settings hold only englishSound "pop". `extra` is
// inserted after the sounds value and before the closing brace, so it must begin with a comma.
std::string manifestText(const std::string& sounds, const std::string& extra = "") {
    return R"({"formatVersion":1,"name":"Set","settings":{"englishSound":"pop"},"sounds":)" + sounds + extra +
           "}";
}

// Each case sets whether decoding succeeds. formatVersion may be any integer, such as 2, but not a
// string or a fraction. name must be a string, settings an object and sounds a list. One bad sound
// refuses the whole manifest. Unknown top-level keys are skipped, but nesting 600 levels deep is
// refused even under an ignored key.
TEST(SoundSetManifest, DecodesStrictlyExceptInsideTheSettings) {
    struct Case {
        const char* name;
        std::string text;
        bool decodes;
    };
    const Case cases[] = {
        {"complete", manifestText(std::string("[") + soundText + "]"), true},
        {"no sounds listed", manifestText("[]"), true},
        {"format version 2", R"({"formatVersion":2,"name":"","settings":{},"sounds":[]})", true},
        {"odd settings keys",
         R"({"formatVersion":1,"name":"","settings":{"playMode":"x","englishVolume":"a"},"sounds":[]})",
         true},
        {"unknown keys ignored", manifestText("[]", R"(,"extra":true)"), true},
        {"sounds missing", R"({"formatVersion":1,"name":"Set","settings":{}})", false},
        {"sounds not a list", manifestText("{}"), false},
        {"name missing", R"({"formatVersion":1,"settings":{},"sounds":[]})", false},
        {"name a number", R"({"formatVersion":1,"name":5,"settings":{},"sounds":[]})", false},
        {"settings missing", R"({"formatVersion":1,"name":"","sounds":[]})", false},
        {"settings a list", R"({"formatVersion":1,"name":"","settings":[],"sounds":[]})", false},
        {"version missing", R"({"name":"","settings":{},"sounds":[]})", false},
        {"version a string", R"({"formatVersion":"1","name":"","settings":{},"sounds":[]})", false},
        {"version fractional", R"({"formatVersion":1.5,"name":"","settings":{},"sounds":[]})", false},
        {"sound without gain", manifestText(R"([{"id":"a","name":"b","file":"sounds/a.wav"}])"), false},
        {"sound gain a string", manifestText(R"([{"id":"a","name":"b","file":"sounds/a.wav","gain":"1"}])"),
         false},
        {"sound id a number", manifestText(R"([{"id":1,"name":"b","file":"sounds/a.wav","gain":1}])"), false},
        {"sound without file", manifestText(R"([{"id":"a","name":"b","gain":1}])"), false},
        {"one bad sound among good", manifestText(std::string("[") + soundText + R"(,{"id":"a"}])"), false},
        {"sound not an object", manifestText("[1]"), false},
        {"top level a list", "[]", false},
        {"not JSON", "formatVersion=1", false},
        {"nested too deep", manifestText("[]", R"(,"x":)" + std::string(600, '[') + std::string(600, ']')),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundSetManifest::fromData(c.text).has_value(), c.decodes) << c.name;
    }
    // The tolerant case: version 7 is kept as read. playMode "x" becomes the default playMode,
    // while the valid englishSound "pop" beside it is kept.
    const auto tolerant = SoundSetManifest::fromData(
        R"({"formatVersion":7,"name":"N","settings":{"playMode":"x","englishSound":"pop"},"sounds":[]})");
    ASSERT_TRUE(tolerant);
    EXPECT_EQ(tolerant->formatVersion, 7);
    EXPECT_EQ(tolerant->settings.playMode, DeciderSettings::defaults().playMode);
    EXPECT_EQ(tolerant->settings.englishSound, "pop");
}

// Pitch may be absent. A null, a string, a fraction, or a number too large for an integer (1e300)
// gives 0 and the sound still decodes. Integers are clamped to -12..12, so 40 becomes 12 and -7
// stays -7.
TEST(SoundSetManifest, SoundPitchIsOptionalAndClamped) {
    struct Case {
        const char* pitch;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {R"(,"pitch":null)", 0},
        {R"(,"pitch":"3")", 0},
        {R"(,"pitch":2.5)", 0},
        {R"(,"pitch":40)", 12},
        {R"(,"pitch":-40)", -12},
        {R"(,"pitch":-7)", -7},
        {R"(,"pitch":1e300)", 0},
    };
    for (const auto& c : cases) {
        // Each entry is parsed to JSON first and then decoded with `ManifestSound::decode`, so
        // only the sound rules are exercised here.
        const auto parsed = parseJson(
            std::string(R"({"id":"a","name":"b","file":"sounds/a.wav","gain":0.5)") + c.pitch + "}");
        ASSERT_TRUE(parsed);
        const auto sound = ManifestSound::decode(*parsed);
        ASSERT_TRUE(sound) << c.pitch;
        EXPECT_EQ(sound->pitch, c.expected) << c.pitch;
    }
    // `make` clamps pitch the same way (-13 becomes -12) but keeps a gain of 9.0 unchanged.
    EXPECT_EQ(ManifestSound::make("a", "b", "c", 9.0, 40).pitch, 12);
    EXPECT_EQ(ManifestSound::make("a", "b", "c", 9.0, -13).pitch, -12);
    EXPECT_EQ(ManifestSound::make("a", "b", "c", 9.0, 5).gain, 9.0);
}

// Encoding writes the top-level keys and each sound's keys in declaration order. Dumping and
// decoding the result gives a manifest equal to the one encoded.
TEST(SoundSetManifest, EncodesInFieldOrderAndReadsBackEqual) {
    auto settings = DeciderSettings::defaults();
    settings.englishSound = "custom:1";
    settings.playMode = PlayMode::always;
    const auto manifest =
        SoundSetManifest::make(1, "My set", settings,
                               {ManifestSound::make("custom:1", "Kick", "sounds/a.wav", 1.75, -3),
                                ManifestSound::make("custom:2", "Snare", "sounds/b.caf", 0.25, 12)});
    const auto encoded = manifest.encode();
    ASSERT_TRUE(encoded);
    std::vector<std::string> keys;
    for (const auto& item : encoded->items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"formatVersion", "name", "settings", "sounds"}));
    keys.clear();
    for (const auto& item : (*encoded)["sounds"][0].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "file", "gain", "pitch"}));
    EXPECT_EQ(SoundSetManifest::fromData(dumpJson(*encoded)), manifest);

    // A NaN gain cannot be written as JSON, so `encode` returns an empty result instead of a
    // document.
    auto broken = manifest;
    broken.sounds[1].gain = std::nan("");
    EXPECT_FALSE(broken.encode());
}

// Names are compared by canonical equivalence, so composed and decomposed "café" are equal.
// formatVersion, each settings field, pitch and the sound count each make manifests unequal.
TEST(SoundSetManifest, EqualityLooksAtEveryField) {
    const auto base = SoundSetManifest::make(1, "caf\xC3\xA9", DeciderSettings::defaults(),
                                             {ManifestSound::make("a", "b", "sounds/c.wav", 1.0, 0)});
    auto same = base;
    same.name = "cafe\xCC\x81";  // canonically equivalent
    EXPECT_EQ(base, same);
    auto other = base;
    other.formatVersion = 2;
    EXPECT_NE(base, other);
    other = base;
    other.settings.englishVolume = 0.5;
    EXPECT_NE(base, other);
    other = base;
    other.sounds[0].pitch = 1;
    EXPECT_NE(base, other);
    other = base;
    other.sounds.push_back(other.sounds[0]);
    EXPECT_NE(base, other);
}

}  // namespace
}  // namespace tappino
