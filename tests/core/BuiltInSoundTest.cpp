/*
 * Tests BuiltInSound: how it stores the take count, the file names it derives from that count, and
 * equality over all four fields.
 */
#include "core/BuiltInSound.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(BuiltInSound, TakesBelowTwoAreStoredAsOne) {
    // Each pair maps the given count to the stored one. Counts of zero or below become 1, and
    // counts of 2 and above are kept.
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {4, 4}};
    for (const auto& [given, stored] : cases)
        EXPECT_EQ(BuiltInSound("x", "x", SoundCategory::typing, given).takes(), stored) << given;
}

TEST(BuiltInSound, FileNamesOnePerTakeNumberedOnlyWhenSeveral) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(BuiltInSound("click", "カチッ", SoundCategory::typing, 1).fileNames(), Names{"click.wav"});
    EXPECT_EQ(BuiltInSound("click", "カチッ", SoundCategory::typing, 0).fileNames(), Names{"click.wav"});
    // With several takes the names run from 1 to the count, with a dash before each number.
    EXPECT_EQ(BuiltInSound("enterThunk", "", SoundCategory::action, 3).fileNames(),
              (Names{"enterThunk-1.wav", "enterThunk-2.wav", "enterThunk-3.wav"}));
    const auto many = BuiltInSound("x", "", SoundCategory::nature, 12).fileNames();
    ASSERT_EQ(many.size(), 12u);
    // Numbers are not zero-padded: the twelfth take is "x-12.wav".
    EXPECT_EQ(many.back(), "x-12.wav");
}

TEST(BuiltInSound, EqualOnlyWhenAllFourFieldsAre) {
    const BuiltInSound base("pop", "ポッ", SoundCategory::typing, 1);
    // Equal because 0 takes is stored as 1.
    EXPECT_EQ(base, BuiltInSound("pop", "ポッ", SoundCategory::typing, 0));
    EXPECT_NE(base, BuiltInSound("pop", "ポン", SoundCategory::typing, 1));
    EXPECT_NE(base, BuiltInSound("pop", "ポッ", SoundCategory::action, 1));
    EXPECT_NE(base, BuiltInSound("pop", "ポッ", SoundCategory::typing, 2));
}

}  // namespace
}  // namespace tappino
