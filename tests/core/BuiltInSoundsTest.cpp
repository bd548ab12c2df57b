/*
 * Checks the built-in catalog: 231 entries with no repeated id, sample entries at fixed 1-based
 * positions, counts per category, the total number of files, the split at index 56 between fixed
 * sounds and instrument series sounds, and exact-match lookup by id.
 */
#include "core/BuiltInSounds.h"

#include <gtest/gtest.h>

#include <map>

namespace tappino {
namespace {

TEST(BuiltInSounds, CatalogHasTheFixedEntriesThenTheInstrumentSoundsWithDistinctIds) {
    const auto& all = BuiltInSounds::all();
    ASSERT_EQ(all.size(), 231u);
    // soundIDs() is a set, so its size matching all().size() means no two entries share an id.
    EXPECT_EQ(BuiltInSounds::soundIDs().size(), 231u);

    struct Position {
        std::size_t number;  // 1-based, as people count catalog entries
        const char* id;
        const char* name;
        SoundCategory category;
        int takes;
    };
    // Some entries have several takes: entry 14, thock, has 4 and entry 20, enterThunk, has 3.
    const Position positions[] = {
        {1, "click", "カチッ", SoundCategory::typing, 1},
        {13, "switchTone", "切替音", SoundCategory::action, 1},
        {14, "thock", "コトコト", SoundCategory::typing, 4},
        {17, "laptop", "ノート PC", SoundCategory::typing, 4},
        {20, "enterThunk", "Enter（重い）", SoundCategory::action, 3},
        {46, "slWhistle", "汽笛（SL）", SoundCategory::steamLocomotive, 3},
        {52, "twStrike", "印字（タイプバー）", SoundCategory::typewriterSeries, 4},
        {56, "twFeed", "紙送り", SoundCategory::typewriterSeries, 3},
        {57, "pnC2", "ピアノ C2", SoundCategory::pianoSeries, 1},
        {61, "pnGs2", "ピアノ G♯2", SoundCategory::pianoSeries, 1},
        {90, "pnEnter", "和音（Enter）", SoundCategory::pianoSeries, 1},
        {91, "hpC2", "ハープ C2", SoundCategory::harpSeries, 1},
        {128, "hpGs7", "ハープ G♯7", SoundCategory::harpSeries, 1},
        {129, "hpEnter", "ハープの和音（Enter）", SoundCategory::harpSeries, 1},
        {164, "xyC5", "木琴 C5", SoundCategory::xylophoneSeries, 1},
        {231, "pzEnter", "ピチカートの和音（Enter）", SoundCategory::pizzicatoSeries, 1},
    };
    for (const auto& p : positions) {
        EXPECT_EQ(all[p.number - 1], BuiltInSound(p.id, p.name, p.category, p.takes)) << "entry " << p.number;
    }
}

TEST(BuiltInSounds, CategoryCountsAndTakeTotal) {
    std::map<SoundCategory, int> perCategory;
    std::size_t files = 0;
    for (const auto& sound : BuiltInSounds::all()) {
        ++perCategory[sound.category()];
        // Each take is its own file, so the 231 sounds yield 324 files.
        files += sound.fileNames().size();
    }
    const std::map<SoundCategory, int> expected{
        {SoundCategory::typing, 11},
        {SoundCategory::instrument, 3},
        {SoundCategory::action, 9},
        {SoundCategory::nature, 22},
        {SoundCategory::steamLocomotive, 6},
        {SoundCategory::typewriterSeries, 5},
        {SoundCategory::pianoSeries, 34},
        {SoundCategory::harpSeries, 39},
        {SoundCategory::marimbaSeries, 34},
        {SoundCategory::xylophoneSeries, 21},
        {SoundCategory::glockenspielSeries, 17},
        {SoundCategory::pizzicatoSeries, 30},
    };
    // The first six categories add up to 56 and the six series categories to 175. Together that
    // makes 231, which agrees with the split at index 56 tested below.
    EXPECT_EQ(perCategory, expected);
    EXPECT_EQ(files, 324u);
}

TEST(BuiltInSounds, FixedPartHoldsNoInstrumentSeriesSounds) {
    const auto& all = BuiltInSounds::all();
    for (std::size_t i = 0; i < 56; ++i)
        EXPECT_LT(all[i].category(), SoundCategory::pianoSeries) << all[i].id();
    for (std::size_t i = 56; i < all.size(); ++i)
        EXPECT_GE(all[i].category(), SoundCategory::pianoSeries) << all[i].id();
}

TEST(BuiltInSounds, SoundForIDMatchesExactIdsOnly) {
    const BuiltInSound* found = BuiltInSounds::soundForID("enterThunk");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fileNames(),
              (std::vector<std::string>{"enterThunk-1.wav", "enterThunk-2.wav", "enterThunk-3.wav"}));
    ASSERT_NE(BuiltInSounds::soundForID("xyAs6"), nullptr);
    EXPECT_EQ(BuiltInSounds::soundForID("xyAs6")->name(), "木琴 A♯6");

    // Custom ids, the empty string, a different case, a trailing space and a note id that is not
    // in the catalog all return null.
    for (std::string_view id :
         {"custom:0a1b2c3d-0000-0000-0000-000000000000", "", "Click", "click ", "pnDs2"})
        EXPECT_EQ(BuiltInSounds::soundForID(id), nullptr) << id;
}

TEST(BuiltInSounds, IdsUsedByDefaultsSetsAndSeriesAreInTheCatalog) {
    // Each of these ids must resolve to a catalog entry.
    for (std::string_view id : {"click", "accent", "typewriter", "bell", "pop", "decide", "cancel",
                                "switchTone", "slCompressor", "twBell", "pnAs4", "glG6"})
        EXPECT_NE(BuiltInSounds::soundForID(id), nullptr) << id;
}

}  // namespace
}  // namespace tappino
