/*
 * Pins the sound categories to a fixed picker order and checks that each case's raw string maps
 * back to the same case. Other strings, including ones that differ only in letter case or a
 * trailing space, map to no category.
 */
#include "core/SoundCategory.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(SoundCategory, AllCasesInPickerOrderWithRawValuesThatRoundTrip) {
    const std::vector<std::string_view> expected{
        "typing",          "instrument",         "action",
        "nature",          "steamLocomotive",    "typewriterSeries",
        "pianoSeries",     "harpSeries",         "marimbaSeries",
        "xylophoneSeries", "glockenspielSeries", "pizzicatoSeries",
    };
    const auto& all = soundCategoryAllCases();
    // ASSERT rather than EXPECT, so a size mismatch stops the test before the loop indexes
    // expected past its end.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(soundCategoryRawValue(all[i]), expected[i]);
        EXPECT_EQ(soundCategoryFromRawValue(expected[i]), all[i]);
    }
}

TEST(SoundCategory, OtherRawStringsMakeNoCategory) {
    for (std::string_view raw : {"Typing", "", "typing ", "piano"})
        EXPECT_EQ(soundCategoryFromRawValue(raw), std::nullopt) << raw;
}

}  // namespace
}  // namespace tappino
