/*
 * Tests InputSourceOverrides, which maps an input source identifier to English or Japanese, first
 * through two override sets and then through a built-in identifier rule. They cover the rule's
 * exact prefixes and suffix, how overrides take precedence, and setMode returning a new value that
 * moves or removes an identifier. They also cover strict JSON reading and writing and the raw
 * names of InputMode.
 */
#include "core/InputSourceOverrides.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tappino {
namespace {

TEST(InputSourceOverrides, IdentifierRuleWithoutOverrides) {
    struct Case {
        const char* id;
        InputMode expected;
    };
    // From these rows: English when the identifier starts with "com.apple.keylayout.", "xkb:" or
    // "keyboard-", or ends with ".Roman". Matching is exact and case-sensitive, so a missing dot,
    // a leading space or other capitals give Japanese, as does the empty string.
    const Case cases[] = {
        // Keyboard layouts of every platform are Latin input.
        {"com.apple.keylayout.US", InputMode::english},
        {"com.apple.keylayout.", InputMode::english},
        {"com.apple.keylayout.ABC.Extra", InputMode::english},
        {"xkb:us::eng", InputMode::english},
        {"xkb:jp::jpn", InputMode::english},
        {"xkb:", InputMode::english},
        {"keyboard-us", InputMode::english},
        {"keyboard-de-nodeadkeys", InputMode::english},
        // The Latin mode of an input method.
        {"com.apple.inputmethod.Kotoeri.Roman", InputMode::english},
        {"mozc.Roman", InputMode::english},
        // Everything else, and the prefixes and suffix in other spellings.
        {"com.apple.inputmethod.Kotoeri.Japanese", InputMode::japanese},
        {"mozc-jp", InputMode::japanese},
        {"anthy", InputMode::japanese},
        {"", InputMode::japanese},
        {"com.apple.keylayout", InputMode::japanese},
        {"XKB:us", InputMode::japanese},
        {"keyboard", InputMode::japanese},
        {"Keyboard-us", InputMode::japanese},
        {"com.apple.inputmethod.Kotoeri.roman", InputMode::japanese},
        {"Roman", InputMode::japanese},
        {" xkb:us", InputMode::japanese},
    };
    const InputSourceOverrides none;
    for (const auto& c : cases)
        EXPECT_EQ(none.modeForSourceID(c.id), c.expected) << '"' << c.id << '"';
}

TEST(InputSourceOverrides, OverridesComeFirstAndJapaneseWins) {
    InputSourceOverrides o;
    // Overrides win over the rule in both directions, and an identifier listed in both sets
    // resolves to Japanese; unlisted identifiers still follow the rule.
    o.japanese = {"xkb:us::eng", "both"};
    o.english = {"mozc-jp", "both"};
    EXPECT_EQ(o.modeForSourceID("xkb:us::eng"), InputMode::japanese);
    EXPECT_EQ(o.modeForSourceID("mozc-jp"), InputMode::english);
    EXPECT_EQ(o.modeForSourceID("both"), InputMode::japanese);
    EXPECT_EQ(o.modeForSourceID("xkb:jp::jpn"), InputMode::english);
}

TEST(InputSourceOverrides, SetModeMovesRemovesAndIsIdempotent) {
    InputSourceOverrides o;
    o.japanese = {"anthy", "other"};
    // setMode returns a copy in which the identifier sits in at most one set, so repeating it
    // changes nothing; a null mode removes the identifier and leaves it to the rule.
    const auto moved = o.setMode(InputMode::english, "anthy");
    EXPECT_EQ(moved.english, (std::set<std::string, std::less<>>{"anthy"}));
    EXPECT_EQ(moved.japanese, (std::set<std::string, std::less<>>{"other"}));
    EXPECT_EQ(moved.setMode(InputMode::english, "anthy"), moved);

    const auto cleared = moved.setMode(std::nullopt, "anthy");
    EXPECT_TRUE(cleared.english.empty());
    EXPECT_EQ(cleared.japanese, (std::set<std::string, std::less<>>{"other"}));
    EXPECT_EQ(cleared.modeForSourceID("anthy"), InputMode::japanese);
    // The original value is untouched.
    EXPECT_EQ(o.japanese.size(), 2u);
}

TEST(InputSourceOverrides, JsonRoundTripsAndReadsStrictly) {
    InputSourceOverrides o;
    o.english = {"a", "b"};
    o.japanese = {"c"};
    // ordered_json keeps key order, showing that "english" is written before "japanese".
    const nlohmann::ordered_json written = o.encode();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.begin().key(), "english");
    EXPECT_EQ(InputSourceOverrides::decode(written), o);

    // Duplicates collapse into the set, and unknown keys are ignored.
    const auto twice = InputSourceOverrides::decode(R"({"english":["x","x"],"japanese":[],"extra":1})"_json);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->english.size(), 1u);
    EXPECT_TRUE(twice->japanese.empty());

    // Reading fails unless both keys are present and both hold arrays of strings, and unless the
    // top level is an object.
    const char* refused[] = {
        R"({"english":["x"]})",
        R"({"english":[],"japanese":[1]})",
        R"({"english":"x","japanese":[]})",
        R"({"english":null,"japanese":[]})",
        R"([])",
        R"("text")",
    };
    for (const char* text : refused)
        EXPECT_EQ(InputSourceOverrides::decode(nlohmann::json::parse(text)), std::nullopt) << text;
}

TEST(InputMode, RawValues) {
    // Raw names round-trip and are case-sensitive.
    for (auto mode : inputModeAllCases())
        EXPECT_EQ(inputModeFromRawValue(inputModeRawValue(mode)), mode);
    EXPECT_EQ(inputModeRawValue(InputMode::japanese), "japanese");
    EXPECT_EQ(inputModeFromRawValue("English"), std::nullopt);
}

}  // namespace
}  // namespace tappino
