/*
 * Checks KeyKind::make, which sorts a key code, a modifier set and a repeat flag into a character
 * key, a named SpecialKey, or an ignored key. A table of cases pins down how modifiers and repeats
 * change the result. Two exhaustive scans fix the number of ignored codes below 200 and the number
 * of codes isLetterKey accepts. A last test checks that SpecialKey raw strings round trip and are
 * matched case-sensitively.
 */
#include "core/KeyKind.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// One input to KeyKind::make and its expected kind; mods is the raw bit value handed to
// KeyModifiers.
struct ClassifyCase {
    std::uint16_t code;
    std::uint8_t mods;
    bool repeat;
    KeyKind expected;
};

TEST(KeyKind, ClassifiesByCodeModifiersAndRepeat) {
    // From the table: shift, option and function leave the kind unchanged, and raw modifier 12
    // still leaves return special. Command turns return into ignored, and so does a repeated
    // return. Raw values 2 and 3 ignore even a character code. Codes 36 and 76 both give return,
    // and 65535 falls back to character.
    const ClassifyCase cases[] = {
        {0, 0, false, KeyKind::character()},
        {0, KeyModifiers::shift, false, KeyKind::character()},
        {18, KeyModifiers::shift, false, KeyKind::character()},
        {36, 0, false, KeyKind::special(SpecialKey::returnKey)},
        {76, 0, false, KeyKind::special(SpecialKey::returnKey)},
        {36, 12, false, KeyKind::special(SpecialKey::returnKey)},
        {36, KeyModifiers::command, false, KeyKind::ignored()},
        {76, 0, true, KeyKind::ignored()},
        {49, KeyModifiers::option, false, KeyKind::special(SpecialKey::space)},
        {117, 0, false, KeyKind::ignored()},
        {51, 0, false, KeyKind::special(SpecialKey::delete_)},
        {48, 0, false, KeyKind::special(SpecialKey::tab)},
        {53, 0, false, KeyKind::special(SpecialKey::escape)},
        {102, 0, false, KeyKind::special(SpecialKey::eisu)},
        {104, 0, false, KeyKind::special(SpecialKey::kana)},
        {63, 0, false, KeyKind::ignored()},
        {0, KeyModifiers::function, false, KeyKind::character()},
        {10, 0, false, KeyKind::character()},
        {93, 0, false, KeyKind::character()},
        {0, 3, false, KeyKind::ignored()},
        {0, 2, false, KeyKind::ignored()},
        {65535, 0, false, KeyKind::character()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyKind::make(c.code, KeyModifiers(c.mods), c.repeat), c.expected) << "code " << c.code;
    }
}

TEST(KeyKind, IgnoresExactlyTheFortyNamedCodesAndTheModifierKeys) {
    int ignored = 0;
    // Only codes 0 to 199 are scanned, so the count of 40 holds for that range, and codes 54 to 62
    // must be among them.
    for (std::uint16_t code = 0; code < 200; ++code) {
        if (KeyKind::make(code, KeyModifiers(), false).isIgnored())
            ++ignored;
    }
    EXPECT_EQ(ignored, 40);
    for (std::uint16_t code = 54; code <= 62; ++code) {
        EXPECT_TRUE(KeyKind::make(code, KeyModifiers(), false).isIgnored()) << code;
    }
}

TEST(KeyKind, LetterTestCoversTheTwentySixLetterPositionsOnly) {
    int letters = 0;
    // The counter is 32-bit so the loop can pass 0xFFFF and stop; a 16-bit counter would wrap and
    // never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (KeyKind::isLetterKey(static_cast<std::uint16_t>(code)))
            ++letters;
    }
    EXPECT_EQ(letters, 26);
    EXPECT_TRUE(KeyKind::isLetterKey(0));
    EXPECT_FALSE(KeyKind::isLetterKey(10));
    EXPECT_FALSE(KeyKind::isLetterKey(18));
}

TEST(SpecialKey, RawValuesRoundTripAndOtherTextsMakeNoKey) {
    // Seven keys round trip through their raw strings. Matching is case-sensitive: "Return" is
    // refused while "returnKey" is accepted, and delete_ is written as "delete".
    ASSERT_EQ(specialKeyAllCases().size(), 7u);
    for (auto key : specialKeyAllCases()) {
        EXPECT_EQ(specialKeyFromRawValue(specialKeyRawValue(key)), key);
    }
    EXPECT_EQ(specialKeyRawValue(SpecialKey::delete_), "delete");
    EXPECT_EQ(specialKeyFromRawValue("Return"), std::nullopt);
    EXPECT_EQ(specialKeyFromRawValue("returnKey"), SpecialKey::returnKey);
}

}  // namespace
}  // namespace tappino
