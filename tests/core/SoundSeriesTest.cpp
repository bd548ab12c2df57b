/*
 * Tests how applying a sound series rewrites decider settings by comparing each result with a
 * hand-edited copy of the input, so any field a series should not touch makes the equality fail.
 * Special-key entries take the series sound but keep the existing volume, scope and pitch unless
 * the series overrides the volume, and keys without an entry get volume 0.6, scope both and pitch
 * 0. The typewriter series also sets character sounds, play modes and the margin bell, and piano
 * installs a 48-entry key map that typewriter and steam locomotive clear. soundIDs ordering and
 * SeriesScope raw values are checked as well.
 */
#include "core/BuiltInSoundSeries.h"
#include "core/SoundSeries.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Settings that already carry a key map, variants, a bell and a Return sound, so every rewrite shows.
DeciderSettings customised() {
    DeciderSettings s = DeciderSettings::defaults();
    s.playMode = PlayMode::burstOnly;
    s.japanesePlayMode = PlayMode::burstOnly;
    s.englishEnabled = false;
    s.englishVolume = 0.3;
    s.englishVariants = {"pop", "bell"};
    s.japaneseVariants = {"pop"};
    s.japaneseSound = "pop";
    // Return and Space carry non-default volumes, scopes and pitches so the tests can tell which
    // parts a series keeps.
    s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make("decide", 0.7, KeyScope::englishOnly, 3);
    s.specialKeys[SpecialKey::space] = SpecialKeySound::make("pop", 0.2, KeyScope::japaneseOnly, -2);
    s.marginBell = MarginBell::make("bell", 40);
    s.keySounds = {{0, "pop"}, {1, "bell"}};
    s.keySoundsBase = "click";
    s.quietAfterSwitchKey = true;
    s.noticeOutput = NoticeOutput::soundAndLight;
    s.lightScreenEdge = true;
    return s;
}

TEST(SoundSeries, SteamLocomotiveOnDefaultsAddsSevenKeysWithDefaultVolumeScopeAndPitch) {
    const auto result = BuiltInSoundSeries::steamLocomotive().apply(DeciderSettings::defaults());
    ASSERT_EQ(result.specialKeys.size(), 7u);
    // On defaults every one of the seven entries is new, so each gets volume 0.6, scope both and
    // pitch 0.
    for (const auto& [key, entry] : result.specialKeys) {
        EXPECT_EQ(entry.volume, 0.6);
        EXPECT_EQ(entry.scope, KeyScope::both);
        EXPECT_EQ(entry.pitch, 0);
    }
    EXPECT_EQ(result.specialKeys.at(SpecialKey::kana).sound, "slCompressor");
    // Copying the result's special keys into fresh defaults and comparing the whole settings
    // proves that nothing but the special keys changed.
    DeciderSettings expected = DeciderSettings::defaults();
    expected.specialKeys = result.specialKeys;
    EXPECT_EQ(result, expected);
}

TEST(SoundSeries, SpecialKeysKeepScopeAndPitchAndTakeOverriddenVolumes) {
    const auto base = customised();
    const auto steam = BuiltInSoundSeries::steamLocomotive().apply(base);
    // Steam keeps Return's 0.7 volume, English-only scope and pitch 3, and Space's values too,
    // changing only the sound IDs.
    EXPECT_EQ(steam.specialKeys.at(SpecialKey::returnKey),
              SpecialKeySound::make("slWhistle", 0.7, KeyScope::englishOnly, 3));
    EXPECT_EQ(steam.specialKeys.at(SpecialKey::space),
              SpecialKeySound::make("slDraft", 0.2, KeyScope::japaneseOnly, -2));

    const auto piano = BuiltInSoundSeries::piano().apply(base);
    // Piano overrides Return's volume to 1.0 in place of 0.7 while keeping its scope and pitch,
    // Space keeps 0.2, and Tab, absent from the base, gets the defaults.
    EXPECT_EQ(piano.specialKeys.at(SpecialKey::returnKey),
              SpecialKeySound::make("pnEnter", 1.0, KeyScope::englishOnly, 3));
    EXPECT_EQ(piano.specialKeys.at(SpecialKey::space),
              SpecialKeySound::make("pnAs3", 0.2, KeyScope::japaneseOnly, -2));
    EXPECT_EQ(piano.specialKeys.at(SpecialKey::tab), SpecialKeySound::make("pnG3", 0.6, KeyScope::both, 0));
}

TEST(SoundSeries, AllKeysSeriesSetsCharacterSoundsAndKeepsEverythingElse) {
    const auto base = customised();
    const auto result = BuiltInSoundSeries::typewriter().apply(base);

    // Expected starts from the base and lists every change: English turned on, both play modes set
    // to always, the English, accent and Japanese sounds set to the strike sound, variants
    // emptied, a new margin bell, and the key map and its base cleared; volume, notice output and
    // the rest must survive.
    DeciderSettings expected = base;
    expected.specialKeys = result.specialKeys;
    expected.englishEnabled = true;
    expected.playMode = PlayMode::always;
    expected.japanesePlayMode = PlayMode::always;
    expected.englishSound = "twStrike";
    expected.accentSound = "twStrike";
    expected.japaneseSound = "twStrike";
    expected.englishVariants.clear();
    expected.japaneseVariants.clear();
    expected.marginBell = MarginBell::make("twBell", 60);
    expected.keySounds.clear();
    expected.keySoundsBase.reset();
    EXPECT_EQ(result, expected);
    EXPECT_EQ(result.specialKeys.at(SpecialKey::escape).sound, "twFeed");
}

TEST(SoundSeries, KeyMapIsInstalledByInstrumentsAndClearedByEveryOtherSeries) {
    const auto piano = BuiltInSoundSeries::piano().apply(DeciderSettings::defaults());
    EXPECT_EQ(piano.keySounds.size(), 48u);
    EXPECT_EQ(piano.keySoundsBase, "pnAs4");
    EXPECT_EQ(piano.englishSound, "pnAs4");

    const auto thenTypewriter = BuiltInSoundSeries::typewriter().apply(piano);
    EXPECT_TRUE(thenTypewriter.keySounds.empty());
    EXPECT_FALSE(thenTypewriter.keySoundsBase);

    // Steam keeps typewriter's bell and English sound, yet applied after piano it still clears the
    // key map and its base while leaving the English sound at the piano note.
    const auto thenSteam = BuiltInSoundSeries::steamLocomotive().apply(thenTypewriter);
    EXPECT_EQ(thenSteam.marginBell, MarginBell::make("twBell", 60));
    EXPECT_EQ(thenSteam.englishSound, "twStrike");

    const auto steamAfterPiano = BuiltInSoundSeries::steamLocomotive().apply(piano);
    EXPECT_TRUE(steamAfterPiano.keySounds.empty());
    EXPECT_FALSE(steamAfterPiano.keySoundsBase);
    EXPECT_EQ(steamAfterPiano.englishSound, "pnAs4");
}

TEST(SoundSeries, AllKeysWithoutCharacterSoundTouchesOnlySpecialKeysBellAndMap) {
    // A hand-built all-keys series with no character sound: its key map is dropped rather than
    // installed, and a volume for a key it gives no sound is not applied.
    SoundSeries series;
    series.id = "t";
    series.scope = SeriesScope::allKeys;
    series.specialKeys = {{SpecialKey::tab, "pop"}};
    series.keySounds = {{0, "pop"}};                         // ignored without a character sound
    series.specialKeyVolumes = {{SpecialKey::escape, 0.1}};  // a key the series does not name
    const auto base = customised();
    const auto result = series.apply(base);

    DeciderSettings expected = base;
    // Tab gets the series sound with the default volume, scope and pitch, Escape gets no entry,
    // and the base's map is cleared even though the series supplied one.
    expected.specialKeys[SpecialKey::tab] = SpecialKeySound::make("pop", 0.6, KeyScope::both, 0);
    expected.keySounds.clear();
    expected.keySoundsBase.reset();
    EXPECT_EQ(result, expected);
}

TEST(SoundSeries, SoundIDsAreDistinctInCharacterSpecialKeyBellOrder) {
    using Ids = std::vector<std::string>;
    // Each list runs character sound, special-key sounds, then bell, with repeats removed, so a
    // sound used for several keys appears once.
    EXPECT_EQ(BuiltInSoundSeries::typewriter().soundIDs(),
              (Ids{"twStrike", "twReturn", "twFeed", "twSpace", "twBell"}));
    EXPECT_EQ(BuiltInSoundSeries::steamLocomotive().soundIDs(),
              (Ids{"slWhistle", "slDrain", "slDraft", "slRod", "slSafetyValve", "slCompressor"}));
    EXPECT_EQ(BuiltInSoundSeries::piano().soundIDs(), (Ids{"pnAs4", "pnEnter", "pnG3", "pnAs3"}));
    // The glockenspiel's character and Space notes coincide.
    EXPECT_EQ(BuiltInSoundSeries::glockenspiel().soundIDs(), (Ids{"glAs6", "glEnter", "glG6"}));
}

TEST(SeriesScope, RawValuesRoundTripAndOthersMakeNoScope) {
    // Exactly two scopes exist and each survives a round trip, and raw values are case-sensitive.
    ASSERT_EQ(seriesScopeAllCases().size(), 2u);
    for (auto scope : seriesScopeAllCases())
        EXPECT_EQ(seriesScopeFromRawValue(seriesScopeRawValue(scope)), scope);
    EXPECT_EQ(seriesScopeRawValue(SeriesScope::allKeys), "allKeys");
    EXPECT_EQ(seriesScopeFromRawValue("AllKeys"), std::nullopt);
}

}  // namespace
}  // namespace tappino
