/*
 * Checks the built-in series table: eight series in a fixed order, each found again by its exact
 * id, with only the first one limited to special keys. It checks that each instrument series maps
 * special keys to its own note sounds and that its 48 key sounds equal the keyed instrument's
 * table. It also checks that every sound id a series names exists in the built-in catalog.
 */
#include "core/BuiltInSoundSeries.h"
#include "core/BuiltInSounds.h"
#include "core/KeyedInstruments.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(BuiltInSoundSeries, EightSeriesInOrderWithDistinctIds) {
    const std::pair<const char*, const char*> expected[] = {
        {"steamLocomotive", "蒸気機関車"},
        {"typewriter", "タイプライター"},
        {"pianoNocturne", "ピアノ（ノクターン）"},
        {"harp", "ハープ"},
        {"marimba", "マリンバ"},
        {"xylophone", "木琴"},
        {"glockenspiel", "グロッケン"},
        {"pizzicato", "ピチカート"},
    };
    const auto& all = BuiltInSoundSeries::all();
    ASSERT_EQ(all.size(), 8u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, expected[i].first);
        EXPECT_EQ(all[i].name, expected[i].second);
        // Only index 0, the steam locomotive series, is limited to special keys.
        EXPECT_EQ(all[i].scope, i == 0 ? SeriesScope::specialKeysOnly : SeriesScope::allKeys);
        const SoundSeries* found = BuiltInSoundSeries::seriesForID(all[i].id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, all[i]);
    }
    EXPECT_EQ(all[2], BuiltInSoundSeries::piano());
    EXPECT_EQ(all[7], BuiltInSoundSeries::pizzicato());
    // Lookup is exact, so "piano" finds nothing even though "pianoNocturne" exists, and an empty
    // id finds nothing.
    EXPECT_EQ(BuiltInSoundSeries::seriesForID("piano"), nullptr);
    EXPECT_EQ(BuiltInSoundSeries::seriesForID(""), nullptr);
}

TEST(BuiltInSoundSeries, InstrumentSeriesMapKeysToTheirNotes) {
    struct Expected {
        const SoundSeries& series;
        const char* character;
        const char* enter;
        const char* space;
        const char* del;
    };
    const Expected cases[] = {
        {BuiltInSoundSeries::piano(), "pnAs4", "pnEnter", "pnAs3", "pnG3"},
        {BuiltInSoundSeries::harp(), "hpAs4", "hpEnter", "hpAs3", "hpG3"},
        {BuiltInSoundSeries::marimba(), "mbAs4", "mbEnter", "mbAs3", "mbG3"},
        {BuiltInSoundSeries::xylophone(), "xyAs6", "xyEnter", "xyAs5", "xyG5"},
        {BuiltInSoundSeries::glockenspiel(), "glAs6", "glEnter", "glAs6", "glG6"},
        {BuiltInSoundSeries::pizzicato(), "pzAs4", "pzEnter", "pzAs3", "pzG3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series.id);
        // Tab and escape share the delete sound, and eisu and kana share the space sound.
        const std::map<SpecialKey, std::string> keys{
            {SpecialKey::returnKey, c.enter}, {SpecialKey::delete_, c.del}, {SpecialKey::space, c.space},
            {SpecialKey::tab, c.del},         {SpecialKey::escape, c.del},  {SpecialKey::eisu, c.space},
            {SpecialKey::kana, c.space},
        };
        EXPECT_EQ(c.series.characterSound, c.character);
        EXPECT_EQ(c.series.specialKeys, keys);
        // Only the return key carries its own volume.
        EXPECT_EQ(c.series.specialKeyVolumes, (std::map<SpecialKey, double>{{SpecialKey::returnKey, 1.0}}));
        EXPECT_FALSE(c.series.marginBell);
        EXPECT_EQ(c.series.keySounds.size(), 48u);
        // The result of instrumentForSeriesID is dereferenced, so each of these six ids must map
        // to an instrument.
        EXPECT_EQ(c.series.keySounds, KeyedInstruments::instrumentForSeriesID(c.series.id)->keySounds());
    }
}

TEST(BuiltInSoundSeries, EverySoundTheyNameIsInTheCatalog) {
    for (const auto& series : BuiltInSoundSeries::all()) {
        // soundIDs() and keySounds are checked separately, so a missing id is reported whichever
        // of the two names it.
        for (const auto& id : series.soundIDs())
            EXPECT_NE(BuiltInSounds::soundForID(id), nullptr) << series.id << " " << id;
        for (const auto& [code, id] : series.keySounds)
            EXPECT_NE(BuiltInSounds::soundForID(id), nullptr) << series.id << " " << id;
    }
}

}  // namespace
}  // namespace tappino
