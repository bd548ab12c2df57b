/*
 * Tests the settings' JSON reading and writing with reproducible random input from a seeded
 * Generator. The first test makes random settings, normalizes them, writes them, dumps and
 * reparses the text, and reads them back. It then expects the result to equal the normalized
 * value, and expects normalizing a second time to change nothing. The second test builds objects
 * whose known keys hold arbitrary shallow JSON. It checks that reading neither throws nor fails,
 * that the key-sound map and its base come out together or not at all, and that normalizing gives
 * writable settings with in-range volume and burst count.
 */
#include "core/DeciderSettings.h"
#include "core/Json.h"
#include "core/SeededRandomSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace tappino {
namespace {

// Arbitrary values, reproducible from the seed.
class Generator {
  public:
    // Every value depends only on the seed and the order of draws, so adding, removing or
    // reordering a draw shifts every later value in a test run.
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    int pick(int bound) { return m_random.nextIndex(bound); }
    bool flip() { return pick(2) == 1; }
    // Inclusive on both ends: integer(-20, 20) draws pick(41), giving 0..40, and adds -20, giving
    // -20..20.
    int integer(int lo, int hi) { return lo + pick(hi - lo + 1); }
    // Half the time this returns a special value, such as signed zero, an extreme magnitude, NaN
    // or infinity, which normalization and equality must cope with. Otherwise it returns a
    // multiple of 1/37 between about -27.03 and 27.03; for example, a draw of 74 gives 2.0.
    double number() {
        const double specials[] = {0.0,
                                   -0.0,
                                   1.0,
                                   0.5,
                                   1e-300,
                                   1e300,
                                   -7.25,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity()};
        return flip() ? specials[pick(9)] : integer(-1000, 1000) / 37.0;
    }
    std::string text() {
        // The fragments include an empty string, a space, a quote and a backslash to stress JSON
        // escaping, plus precomposed and decomposed spellings that text equality treats alike.
        const char* parts[] = {"click", "pop", "caf\xC3\xA9", "e\xCC\x81", "\xE9\x9F\xB3",
                               "",      " ",   "\"",          "\\"};
        std::string s;
        // pick(3) yields 0..2 and the loop runs n+1 times, so one to three fragments are joined;
        // the result can still be empty when only the empty fragment is drawn.
        for (int n = pick(3); n >= 0; --n)
            s += parts[pick(9)];
        return s;
    }
    template <typename Enum>
    Enum oneOf(const std::vector<Enum>& cases) {
        // Picks by index from the lists returned by the *AllCases functions, so every enum case
        // can appear.
        return cases[static_cast<std::size_t>(pick(static_cast<int>(cases.size())))];
    }
    std::optional<std::string> maybeText() {
        return flip() ? std::optional<std::string>(text()) : std::nullopt;
    }
    std::vector<std::string> texts() {
        // Zero to three texts, so empty variant lists are covered.
        std::vector<std::string> v(static_cast<std::size_t>(pick(4)));
        for (auto& s : v)
            s = text();
        return v;
    }
    ScaleSettings scale() {
        // The tonic and octave ranges reach past what normalized() keeps (DeciderSettingsTest
        // shows a tonic of 14 becoming 11 and 5 octaves becoming 3), so clamping is exercised.
        return ScaleSettings{flip(), oneOf(scaleKindAllCases()), integer(-20, 20), integer(-5, 5),
                             oneOf(scaleMotionAllCases())};
    }

    // Fills every field, mostly with ranges wider than normalization allows, e.g. burst key counts
    // of -50..50 against 1..20 and pitches of -40..40 against -12..12.
    DeciderSettings settings() {
        DeciderSettings s;
        s.englishEnabled = flip();
        s.playMode = oneOf(playModeAllCases());
        s.burstIdleSeconds = number();
        s.burstKeyCount = integer(-50, 50);
        s.accentOnSwitch = flip();
        s.englishSound = text();
        s.englishVolume = number();
        s.accentSound = text();
        s.japaneseSound = maybeText();
        s.japaneseVolume = number();
        s.japanesePlayMode = oneOf(playModeAllCases());
        // Draws up to three special keys; drawing the same key twice overwrites it, so the map can
        // end up smaller.
        for (int n = pick(4); n > 0; --n)
            s.specialKeys[oneOf(specialKeyAllCases())] =
                SpecialKeySound{text(), number(), oneOf(keyScopeAllCases()), integer(-40, 40)};
        s.englishVariants = texts();
        s.englishRotation = oneOf(rotationAllCases());
        s.japaneseVariants = texts();
        s.japaneseRotation = oneOf(rotationAllCases());
        s.englishPitch = integer(-40, 40);
        s.japanesePitch = integer(-40, 40);
        s.pitchJitter = flip();
        s.englishScale = scale();
        s.japaneseScale = scale();
        s.quietAfterSwitchKey = flip();
        s.quietAfterShiftLetter = flip();
        s.noticeOutput = oneOf(noticeOutputAllCases());
        s.lightMenuBar = flip();
        s.lightScreenEdge = flip();
        // The bell is present half the time, and its character count runs well outside 20..120.
        if (flip())
            s.marginBell = MarginBell{text(), integer(-500, 500)};
        for (int n = pick(4); n > 0; --n)
            s.keySounds[static_cast<std::uint16_t>(pick(65536))] = text();
        // The map and its base are drawn independently, so map-only and base-only settings appear;
        // normalization clears both of those cases.
        s.keySoundsBase = maybeText();
        return s;
    }

    // Any JSON value of small depth.
    nlohmann::json json(int depth = 0) {
        // Containers can be drawn only up to depth 2, and from depth 3 on only scalar cases 0..5
        // remain, which bounds the recursion.
        switch (pick(depth > 2 ? 6 : 8)) {
            case 0:
                return nullptr;
            case 1:
                return flip();
            case 2:
                return integer(-100, 100);
            case 3:
                // Either the largest unsigned 64-bit value, too big for any int field, or a scaled
                // double that can still be NaN, infinite or huge.
                return flip() ? nlohmann::json(18446744073709551615ULL) : nlohmann::json(number() * 1e10);
            case 4:
                return text();
            case 5:
                // Strings shaped like raw names and numbers ("+7", "-0") probe how strictly enum
                // and number fields are read.
                return oneOf(std::vector<std::string>{"burstOnly", "always", "light", "both", "random",
                                                      "major", "upDown", "returnKey", "+7", "-0"});
            case 6: {
                nlohmann::json array = nlohmann::json::array();
                for (int n = pick(4); n > 0; --n)
                    array.push_back(json(depth + 1));
                return array;
            }
            default: {
                nlohmann::json object = nlohmann::json::object();
                // Nested field names mixed with numeric-looking names, so nested objects sometimes
                // partly match a special key, scale or bell record.
                const char* names[] = {"sound",           "volume",  "scope", "pitch",
                                       "afterCharacters", "enabled", "kind",  "tonic",
                                       "returnKey",       "space",   "7",     "+12"};
                // Up to four members; a repeated name overwrites the earlier value.
                for (int n = pick(5); n > 0; --n)
                    object[names[pick(12)]] = json(depth + 1);
                return object;
            }
        }
    }

  private:
    SeededRandomSource m_random;
};

TEST(DeciderSettingsRoundTrip, NormalizedValuesSurviveWritingAndReading) {
    // The fixed seed makes failures repeatable, and every assertion prints the iteration index i.
    Generator gen(2024);
    for (int i = 0; i < 500; ++i) {
        // The round trip is asserted only for normalized values, because those are what encode and
        // read back are expected to reproduce.
        const auto s = gen.settings().normalized();
        const auto written = s.encode();
        ASSERT_TRUE(written) << i;
        // Going through text rather than the JSON tree alone puts number formatting and string
        // escaping into the round trip.
        const auto parsed = parseJson(dumpJson(*written));
        ASSERT_TRUE(parsed) << i;
        const auto back = DeciderSettings::makeFromDecoder(*parsed);
        ASSERT_TRUE(back) << i;
        // isEqual is used because normalization has replaced any NaN, which would otherwise
        // compare unequal to itself.
        EXPECT_TRUE(back->isEqual(s)) << i << ": " << dumpJson(*written);
        EXPECT_TRUE(s.normalized().isEqual(s)) << i;
    }
}

TEST(DeciderSettingsRoundTrip, ArbitraryJsonReadsWithoutFailingAndNormalizesToWritableSettings) {
    // The JSON key of every DeciderSettings field, 29 in all, in the same order as the equality
    // test's changes.
    const char* keys[] = {"englishEnabled",
                          "playMode",
                          "burstIdleSeconds",
                          "burstKeyCount",
                          "accentOnSwitch",
                          "englishSound",
                          "englishVolume",
                          "accentSound",
                          "japaneseSound",
                          "japaneseVolume",
                          "japanesePlayMode",
                          "specialKeys",
                          "englishVariants",
                          "englishRotation",
                          "japaneseVariants",
                          "japaneseRotation",
                          "englishPitch",
                          "japanesePitch",
                          "pitchJitter",
                          "englishScale",
                          "japaneseScale",
                          "quietAfterSwitchKey",
                          "quietAfterShiftLetter",
                          "noticeOutput",
                          "lightMenuBar",
                          "lightScreenEdge",
                          "marginBell",
                          "keySounds",
                          "keySoundsBase"};
    Generator gen(7);
    for (int i = 0; i < 1000; ++i) {
        nlohmann::json object = nlohmann::json::object();
        for (const char* key : keys) {
            // Each key is present with probability two in three, so missing keys are read as well.
            if (gen.pick(3) != 0)
                object[key] = gen.json();
        }
        std::optional<DeciderSettings> read;
        // The dumped object is printed on failure so the input can be replayed.
        ASSERT_NO_THROW(read = DeciderSettings::makeFromDecoder(object)) << object.dump();
        ASSERT_TRUE(read);
        // Reading keeps the map and its base paired even when the JSON supplies only one of them.
        EXPECT_EQ(read->keySounds.empty(), !read->keySoundsBase.has_value());
        const auto n = read->normalized();
        ASSERT_TRUE(n.encode()) << object.dump();
        EXPECT_GE(n.englishVolume, 0.0);
        EXPECT_LE(n.burstKeyCount, 20);
    }
}

}  // namespace
}  // namespace tappino
