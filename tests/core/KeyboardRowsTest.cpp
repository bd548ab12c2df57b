/*
 * Checks the fixed table of four keyboard rows of 13, 12, 12 and 11 character keys. Every key must
 * classify as a plain character under KeyKind, and isLetterKey must agree exactly with single
 * lowercase letter labels. The row ends must match the JIS layout, and keyCodesByLabel must hold
 * all 48 labels.
 */
#include "core/KeyKind.h"
#include "core/KeyboardRows.h"

#include <gtest/gtest.h>

#include <set>

namespace tappino {
namespace {

TEST(KeyboardRows, FourRowsOfDistinctCharacterKeys) {
    const auto& rows = KeyboardRows::rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].size(), 13u);
    EXPECT_EQ(rows[1].size(), 12u);
    EXPECT_EQ(rows[2].size(), 12u);
    EXPECT_EQ(rows[3].size(), 11u);

    std::set<std::uint16_t> codes;
    int letters = 0;
    for (const auto& row : rows) {
        for (const auto& key : row) {
            codes.insert(key.keyCode);
            // Every key of the rows must classify as a plain character key.
            EXPECT_TRUE(KeyKind::make(key.keyCode, KeyModifiers(), false).isCharacter()) << key.label;
            // A label counts as a letter only if it is one character from a to z, so the equality
            // tests isLetterKey in both directions.
            const bool isLetterLabel = key.label.size() == 1 && key.label[0] >= 'a' && key.label[0] <= 'z';
            EXPECT_EQ(KeyKind::isLetterKey(key.keyCode), isLetterLabel) << key.label;
            letters += isLetterLabel ? 1 : 0;
        }
    }
    // 48 is 13 + 12 + 12 + 11, so a set of that size proves no key code repeats.
    EXPECT_EQ(codes.size(), 48u);
    EXPECT_EQ(letters, 26);
}

TEST(KeyboardRows, RowsStartAndEndWhereTheJisLayoutDoes) {
    const auto& rows = KeyboardRows::rows();
    // The first and last keys of each row, compared as whole KeyboardKey values, label and code
    // together.
    const std::pair<KeyboardKey, KeyboardKey> ends[] = {
        {{"1", 18}, {"¥", 93}},
        {{"q", 12}, {"[", 30}},
        {{"a", 0}, {"]", 42}},
        {{"z", 6}, {"_", 94}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].front(), ends[r].first) << "row " << r;
        EXPECT_EQ(rows[r].back(), ends[r].second) << "row " << r;
    }
}

TEST(KeyboardRows, KeyCodesByLabelCoverAllKeys) {
    const auto& byLabel = KeyboardRows::keyCodesByLabel();
    EXPECT_EQ(byLabel.size(), 48u);
    const std::pair<const char*, std::uint16_t> samples[] = {
        {"5", 23}, {"6", 22}, {"^", 24}, {"t", 17}, {"y", 16}, {"@", 33},
        {"g", 5},  {"h", 4},  {":", 39}, {"b", 11}, {",", 43}, {"/", 44},
    };
    for (const auto& [label, code] : samples)
        EXPECT_EQ(byLabel.at(label), code) << label;
}

}  // namespace
}  // namespace tappino
