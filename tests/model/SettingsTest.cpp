/*
 * Checks the settings part: what a first start reads and writes, how a stored record is resolved
 * at start, other stored keys read at start, normalisation, delayed saving and the ASMR backup.
 * Each case fills the fake defaults, calls make() and reads the result back. defaults.writeCount
 * counts writes, storedSettings() parses the stored record, and advance() moves the fake clock
 * that runs the save delay and the update check.
 */
#include "support/ModelFixture.h"

#include "core/BuiltInSoundSets.h"

#include <QSignalSpy>

namespace tappino::test {
namespace {

using SettingsTest = ModelFixture;

DeciderSettings withSound(std::string sound) {
    DeciderSettings s;
    s.englishSound = std::move(sound);
    return s;
}

// A first start uses the built-in defaults and offers only built-in sets, with no backup and no
// update checks.
TEST_F(SettingsTest, FirstStartUsesDefaultsAndWritesNothing) {
    make();
    EXPECT_EQ(model->settings().current(), DeciderSettings::defaults());
    EXPECT_FALSE(defaults.contains("deciderSettings"));
    EXPECT_EQ(model->sets().list().size(), BuiltInSoundSets::all().size());
    EXPECT_FALSE(model->sets().lastAppliedID().has_value());
    EXPECT_FALSE(model->settings().canRestoreBeforeAsmr());
    EXPECT_FALSE(model->status().checkForUpdates());
    EXPECT_FALSE(model->status().updateChecker().isEnabled());
    // Nor when the model ends after a quiet run: the defaults are not a change.
    advance(12000);
    model.reset();
    EXPECT_FALSE(defaults.contains("deciderSettings"));
}

TEST_F(SettingsTest, StartUpResolvesAndSavesOnlyWhenResolutionChangedTheSettings) {
    struct Case {
        const char* name;
        std::string stored;
        std::string expectedSound;
        bool saved;
    };
    // Only the first case saves, because resolving replaced its deleted custom sound with "click".
    // In the third case the volume 3 is out of range and read in range, yet nothing is written. A
    // record that is not an object gives the defaults and is not written either.
    const Case cases[] = {
        {"deleted custom sound", settingsText(withSound("custom:6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10")),
         "click", true},
        {"built-in sound", settingsText(withSound("accent")), "accent", false},
        {"only some keys", R"({"englishSound":"accent","englishVolume":3})", "accent", false},
        {"not an object", "[1,2]", "click", false},
    };
    for (const Case& c : cases) {
        defaults.values.clear();
        defaults.setData("deciderSettings", c.stored);
        defaults.writeCount = 0;
        make();
        EXPECT_EQ(model->settings().current().englishSound, c.expectedSound) << c.name;
        EXPECT_EQ(model->settings().current(), model->settings().current().normalized()) << c.name;
        EXPECT_EQ(model->decider().settings(), model->settings().current()) << c.name;
        // Whether the stored text differs from what was put in tells whether start-up saved.
        EXPECT_EQ(defaults.data("deciderSettings") != c.stored, c.saved) << c.name;
        if (c.saved) {
            EXPECT_EQ(storedSettings()->at("englishSound"), c.expectedSound) << c.name;
        }
    }
}

TEST_F(SettingsTest, ReadsStoredValuesAtStart) {
    defaults.setString("lastAppliedSetID", "not-a-uuid");
    // The backup counts as restorable though it cannot be decoded, and the id that is not a uuid
    // is dropped.
    defaults.setData("settingsBeforeAsmr", "garbage");
    defaults.setBool("checkForUpdates", true);
    make();
    EXPECT_FALSE(model->sets().lastAppliedID().has_value());
    EXPECT_TRUE(model->settings().canRestoreBeforeAsmr());
    EXPECT_TRUE(model->status().updateChecker().isEnabled());
    // The first check waits ten seconds.
    advance(9900);
    EXPECT_EQ(fetcher.fetches, 0);
    advance(200);
    EXPECT_EQ(fetcher.fetches, 1);
}

TEST_F(SettingsTest, EqualRecordIsNeitherSavedNorHandedOn) {
    make();
    defaults.writeCount = 0;
    QSignalSpy spy(model.get(), &AppModel::changed);
    // These are the settings the model already holds, so nothing is written and no change is
    // signalled.
    model->settings().set(DeciderSettings::defaults());
    EXPECT_EQ(defaults.writeCount, 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SettingsTest, OutOfRangeValuesAreNormalisedEverywhere) {
    make();
    DeciderSettings s = model->settings().current();
    s.englishVolume = 1.7;
    model->settings().set(s);
    EXPECT_EQ(model->settings().current().englishVolume, 1.0);
    EXPECT_EQ(model->decider().settings().englishVolume, 1.0);
    EXPECT_EQ(storedSettings()->at("englishVolume"), 1.0);
}

// A stored value out of range is read in range; a change writes the whole normalised record, also
// when a quick burst of changes ends on the value read at the start.
TEST_F(SettingsTest, AChangeWritesTheNormalisedRecordEvenWhenItComesBackToTheStartValue) {
    struct Case {
        const char* name;
        int gapMs;
    };
    // With a 50 ms gap, both toggles fall inside one save delay; the second case lets a write
    // happen between them.
    const Case cases[] = {
        {"toggled twice within one write", 50},
        {"toggled twice, a write between", static_cast<int>(SettingsPart::saveDelay.count()) + 50},
    };
    for (const Case& c : cases) {
        defaults.values.clear();
        defaults.setData("deciderSettings", R"({"englishVolume":1.7,"burstKeyCount":25})");
        make();
        EXPECT_EQ(model->settings().current().englishVolume, 1.0) << c.name;
        for (int toggle = 0; toggle < 2; ++toggle) {
            // Two toggles bring accentOnSwitch back to its start value, yet a record is still
            // written, with volume 1.7 read as 1.0 and burstKeyCount 25 read as burstKeyCountMax.
            model->settings().edit([](DeciderSettings& s) { s.accentOnSwitch = !s.accentOnSwitch; });
            advance(c.gapMs);
        }
        // Ending the model writes any change still waiting for its delay.
        model.reset();
        const auto stored = nlohmann::json::parse(*defaults.data("deciderSettings"));
        EXPECT_EQ(stored.at("englishVolume"), 1.0) << c.name;
        EXPECT_EQ(stored.at("burstKeyCount"), DeciderSettings::burstKeyCountMax) << c.name;
        EXPECT_EQ(stored.at("accentOnSwitch"), true) << c.name;
    }
}

TEST_F(SettingsTest, ChangeResetsTheEngineWalksButKeepsItsBurstCount) {
    input.source = {"xkb:us::eng", "English"};
    make();
    keys.press(0, seconds());
    keys.press(1, seconds() + 0.1);
    // Two English key presses are counted; changing lightScreenEdge later leaves that count at 2.
    ASSERT_EQ(model->decider().englishCount(), 2);
    DeciderSettings s = model->settings().current();
    s.lightScreenEdge = true;
    model->settings().set(s);
    EXPECT_TRUE(model->decider().settings().lightScreenEdge);
    EXPECT_EQ(model->decider().englishCount(), 2);
    EXPECT_EQ(storedSettings()->at("lightScreenEdge"), true);
}

TEST_F(SettingsTest, EncodeFailureWritesNothing) {
    make();
    DeciderSettings s = model->settings().current();
    s.englishVolume = 0.3;
    model->settings().set(s);
    const auto before = defaults.data("deciderSettings");
    // NaN is the value expected to make encoding fail; the stored record from the 0.3 change stays
    // as it was.
    s.englishVolume = std::numeric_limits<double>::quiet_NaN();
    AppModelTestAccess::saveSettings(*model, s);
    EXPECT_EQ(defaults.data("deciderSettings"), before);
}

TEST_F(SettingsTest, AsmrPresetKeepsTheFirstBackupAndRestoresIt) {
    make();
    DeciderSettings original = model->settings().current();
    original.englishSound = "accent";
    model->settings().set(original);

    model->settings().applyAsmrRecommendation();
    EXPECT_TRUE(model->settings().canRestoreBeforeAsmr());
    EXPECT_EQ(model->settings().current(), original.asmrVariant().normalized());
    // A second recommendation keeps the first backup, so the restore below returns the user's own
    // settings, not the ASMR variant.
    model->settings().applyAsmrRecommendation();

    model->settings().restoreBeforeAsmr();
    EXPECT_EQ(model->settings().current(), original);
    EXPECT_FALSE(defaults.contains("settingsBeforeAsmr"));
    EXPECT_FALSE(model->settings().canRestoreBeforeAsmr());
    EXPECT_EQ(storedSettings()->at("englishSound"), "accent");
}

TEST_F(SettingsTest, RestoredBackupFallsBackForDeletedCustomSounds) {
    defaults.setData("settingsBeforeAsmr",
                     settingsText(withSound("custom:6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10")));
    // The backup's deleted custom sound falls back to "click" as soon as it is restored.
    make();
    model->settings().restoreBeforeAsmr();
    EXPECT_EQ(model->settings().current().englishSound, "click");
}

TEST_F(SettingsTest, UndecodableBackupIsKeptOnRestoreAndReplacedByThePreset) {
    defaults.setData("settingsBeforeAsmr", "{broken");
    make();
    const DeciderSettings before = model->settings().current();
    // An undecodable backup changes nothing and stays stored, but is no longer offered; the preset
    // then overwrites it with the current settings.
    model->settings().restoreBeforeAsmr();
    EXPECT_EQ(model->settings().current(), before);
    EXPECT_EQ(defaults.data("settingsBeforeAsmr"), "{broken");
    EXPECT_FALSE(model->settings().canRestoreBeforeAsmr());

    model->settings().applyAsmrRecommendation();
    const auto backup = AsmrSettingsBackup::load(defaults);
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(*backup, before);
}

// A drag of the volume slider is many changes in a row: the file is written once for them, at most
// the save delay after the first, and a change still waiting is written when the model ends.
TEST_F(SettingsTest, BurstOfChangesIsWrittenOnceAndAPendingOneAtTheEnd) {
    make();
    defaults.writeCount = 0;
    DeciderSettings s = model->settings().current();
    // Twenty steps 10 ms apart take 200 ms, all within the save delay, so no write happens until
    // the delay has run from the first step.
    for (int step = 1; step <= 20; ++step) {
        s.englishVolume = step / 20.0;
        model->settings().set(s);
        advance(10);
    }
    EXPECT_EQ(defaults.writeCount, 0);
    EXPECT_EQ(model->decider().settings().englishVolume, 1.0);  // the keys hear every step at once
    advance(static_cast<int>(SettingsPart::saveDelay.count()));
    EXPECT_EQ(defaults.writeCount, 1);
    EXPECT_EQ(storedSettings()->at("englishVolume"), 1.0);

    s.englishVolume = 0.5;
    model->settings().set(s);
    // The waiting 0.5 is written when the model ends, which makes the second write; the next model
    // then reads 0.5.
    model.reset();
    EXPECT_EQ(defaults.writeCount, 2);
    make();
    EXPECT_EQ(model->settings().current().englishVolume, 0.5);
}

}  // namespace
}  // namespace tappino::test
