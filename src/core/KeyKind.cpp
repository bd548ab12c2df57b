/*
 * Classifies key presses for sound in a fixed order. make first checks modifiers and auto-repeat,
 * then the special-key table, then the ignored list, and treats every other code as a character.
 * The SpecialKey raw-value functions translate between the enum and its stored names through one
 * array indexed by the enum's order.
 */
#include "core/KeyKind.h"

#include "core/Lasting.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tappino {

namespace {

// Two codes map to returnKey; make scans this in order and the first matching code wins.
constexpr std::array<std::pair<std::uint16_t, SpecialKey>, 8> specialCodes{{
    {36, SpecialKey::returnKey},
    {76, SpecialKey::returnKey},
    {51, SpecialKey::delete_},
    {49, SpecialKey::space},
    {48, SpecialKey::tab},
    {53, SpecialKey::escape},
    {102, SpecialKey::eisu},
    {104, SpecialKey::kana},
}};

// Arrows, F1-F20, Help/Home/End/PageUp/PageDown/Forward Delete, and the modifier keys themselves.
constexpr std::array<std::uint16_t, 40> ignoredCodes{
    123, 124, 125, 126,                                                                             //
    122, 120, 99,  118, 96,  97,  98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90,  //
    114, 115, 119, 116, 121, 117,                                                                   //
    54,  55,  56,  57,  58,  59,  60, 61,  62,  63,
};

// Only isLetterKey reads this; make never consults it, so a letter code falls through to character
// like any other unlisted code.
constexpr std::array<std::uint16_t, 26> letterCodes{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 31, 32, 34, 35, 37, 38, 40, 45, 46,
};

// Indexed by the SpecialKey ordinal, so its order must match the enum declaration: rawValues[1] is
// "delete" for delete_.
constexpr std::array<std::string_view, 7> rawValues{"returnKey", "delete", "space", "tab",
                                                    "escape",    "eisu",   "kana"};

template <typename Array>
bool containsCode(const Array& codes, std::uint16_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

const std::vector<SpecialKey>& specialKeyAllCases() {
    static const std::vector<SpecialKey>& all = lasting(
        std::vector<SpecialKey>{SpecialKey::returnKey, SpecialKey::delete_, SpecialKey::space,
                                SpecialKey::tab, SpecialKey::escape, SpecialKey::eisu, SpecialKey::kana});
    return all;
}

// There is no bounds check, so key must be one of the seven declared cases.
std::string_view specialKeyRawValue(SpecialKey key) {
    return rawValues[static_cast<std::size_t>(key)];
}

std::optional<SpecialKey> specialKeyFromRawValue(std::string_view raw) {
    // Match is exact and case-sensitive: "delete" gives delete_, but "Delete" or "delete_" gives
    // no value.
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == raw)
            return static_cast<SpecialKey>(i);
    }
    return std::nullopt;
}

KeyKind KeyKind::make(std::uint16_t keyCode, KeyModifiers modifiers, bool isRepeat) {
    // Command, control or auto-repeat ignore the key before any table is read, so a repeated
    // Return is ignored. Option, shift and function alone do not.
    if (modifiers.contains(KeyModifiers::command) || modifiers.contains(KeyModifiers::control) || isRepeat) {
        return ignored();
    }
    for (const auto& [code, key] : specialCodes) {
        if (code == keyCode)
            return special(key);
    }
    // This runs after specialCodes, so a code in both lists would count as special.
    if (containsCode(ignoredCodes, keyCode))
        return ignored();
    return character();
}

bool KeyKind::isLetterKey(std::uint16_t keyCode) {
    return containsCode(letterCodes, keyCode);
}

}  // namespace tappino
