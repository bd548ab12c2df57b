/*
 * Checks the model's sets: which one set shows as current, applying, saving, renaming, removing,
 * exporting, and the pitch a sound ends up with. storeUserSets writes user sets into the fake
 * defaults and must run before make(), which reads them. addCustomSound works on a model that is
 * already running: it writes a file, records the sound in the model's store and reloads. Cases
 * that need fresh stored state clear the defaults and build the model again.
 */
#include "support/ModelFixture.h"

#include "core/BuiltInSoundSets.h"
#include "core/SystemRandomSource.h"

#include <QSignalSpy>

#include <filesystem>
#include <fstream>

namespace tappino::test {
namespace {

class SetsTest : public ModelFixture {
  protected:
    // Stores user sets before the model starts, in this order.
    std::vector<SoundSet> storeUserSets(const std::vector<DeciderSettings>& settings) {
        // The store sits over the same fake defaults the model reads at start, so these sets are
        // listed after every built-in set, in the order added here.
        SoundSetStore store(defaults);
        std::vector<SoundSet> sets;
        for (std::size_t i = 0; i < settings.size(); ++i)
            sets.push_back(store.add("set " + std::to_string(i), settings[i]));
        return sets;
    }
    // Gives one flag per listed set, in list order, so a case compares the whole list against a
    // single expected index.
    std::vector<bool> activeFlags() const {
        std::vector<bool> flags;
        for (const SoundSet& set : model->sets().list())
            flags.push_back(model->sets().isActive(set.id()));
        return flags;
    }
    // Adds a custom sound with a file to the running model's library.
    std::string addCustomSound(int pitch = 0) {
        // Each call draws a new uuid, so two calls add two separate sounds, as the pitch test
        // needs for its up and down sounds.
        SystemRandomSource random;
        const Uuid uuid = Uuid::random(random);
        const std::string fileName = uuid.lowerText() + ".caf";
        // The file only has to exist for the sound to count as present; its content is never read
        // here, and the export test deletes it to reach the missing-file case.
        std::filesystem::create_directories(AppModelTestAccess::soundStore(*model).directory());
        std::ofstream(AppModelTestAccess::soundStore(*model).directory() + "/" + fileName) << "sound";
        const std::string id = CustomSound::makeID(uuid);
        // The sound is upserted, saved and then reloaded into the model, so sounds() and export
        // see it; pitch is the sound's own pitch in semitones, as the pitch test traces.
        AppModelTestAccess::soundStore(*model).library.upsert(
            CustomSound::make(id, "mine", fileName, 1.0, 0.5, pitch));
        AppModelTestAccess::soundStore(*model).save();
        AppModelTestAccess::reloadSounds(*model);
        return id;
    }
};

DeciderSettings withEnglishSound(std::string sound) {
    DeciderSettings s;
    s.englishSound = std::move(sound);
    return s;
}

TEST_F(SetsTest, AtMostOneSetShowsAsCurrent) {
    const std::size_t builtIns = BuiltInSoundSets::all().size();
    // The five kept preferences are flipped away from the first built-in set, which the case "the
    // five kept preferences do not count" then still expects to show as current.
    const DeciderSettings quiet = BuiltInSoundSets::all()[0].settings().normalized();
    DeciderSettings quietLit = quiet;
    quietLit.lightMenuBar = !quiet.lightMenuBar;
    quietLit.lightScreenEdge = !quiet.lightScreenEdge;
    quietLit.noticeOutput = NoticeOutput::light;
    quietLit.quietAfterSwitchKey = !quiet.quietAfterSwitchKey;
    quietLit.quietAfterShiftLetter = !quiet.quietAfterShiftLetter;
    const DeciderSettings pop = withEnglishSound("pop");
    // Both records use the volume 0.35, so the only difference is the sound; the unknown custom id
    // resolves to "click" and then matches the fallback settings.
    DeciderSettings deletedSound = withEnglishSound("custom:6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10");
    deletedSound.englishVolume = 0.35;
    DeciderSettings fallback = withEnglishSound("click");
    fallback.englishVolume = 0.35;

    struct Case {
        const char* name;
        std::vector<DeciderSettings> userSets;
        DeciderSettings current;
        int remembered;  // index into the list of all sets, -1 for none
        int expected;    // the one current set, -1 for none
    };
    // Index builtIns is the first user set. In the second case builtIns + 1 is the remembered
    // second copy of pop, and it wins; in the third, built-in 1 is remembered, so the first equal
    // copy, at builtIns, wins.
    const Case cases[] = {
        {"built-in before an equal user set", {quiet}, quiet, -1, 0},
        {"the remembered of two equal sets", {pop, pop}, pop, int(builtIns) + 1, int(builtIns) + 1},
        {"first of two equal sets when another is remembered", {pop, pop}, pop, 1, int(builtIns)},
        {"the five kept preferences do not count", {}, quietLit, -1, 0},
        {"a deleted custom sound compares as its fallback", {deletedSound}, fallback, -1, int(builtIns)},
        {"no set equals the settings", {pop}, withEnglishSound("accent"), int(builtIns), -1},
    };
    for (const Case& c : cases) {
        // Clearing the defaults leaves each case with only its own user sets and settings when
        // make() builds a new model.
        defaults.values.clear();
        storeUserSets(c.userSets);
        defaults.setData("deciderSettings", settingsText(c.current));
        make();
        if (c.remembered >= 0)
            AppModelTestAccess::rememberAppliedSet(*model,
                                                   model->sets().list().at(std::size_t(c.remembered)).id());
        std::vector<bool> expected(model->sets().list().size(), false);
        if (c.expected >= 0)
            expected.at(std::size_t(c.expected)) = true;
        EXPECT_EQ(activeFlags(), expected) << c.name;
    }
}

TEST_F(SetsTest, ApplyingTakesTheSetButKeepsTheFivePreferencesAndRemembersIt) {
    make();
    DeciderSettings mine = model->settings().current();
    mine.noticeOutput = NoticeOutput::light;
    mine.lightScreenEdge = true;
    mine.quietAfterSwitchKey = true;
    model->settings().set(mine);
    const SoundSet& typewriter = BuiltInSoundSets::all()[1];
    QSignalSpy sets(&model->sets(), &SetsPart::changed);

    model->sets().apply(typewriter.id());

    // The set's settings are expected, but the five kept preferences come from the user's own
    // record: three changed here and two left as they were.
    DeciderSettings expected = typewriter.settings().normalized();
    expected.noticeOutput = NoticeOutput::light;
    expected.lightScreenEdge = true;
    expected.quietAfterSwitchKey = true;
    expected.quietAfterShiftLetter = mine.quietAfterShiftLetter;
    expected.lightMenuBar = mine.lightMenuBar;
    EXPECT_EQ(model->settings().current(), expected.normalized());
    EXPECT_EQ(model->decider().settings(), model->settings().current());
    EXPECT_EQ(*storedSettings(), nlohmann::json::parse(settingsText(model->settings().current())));
    EXPECT_EQ(model->sets().lastAppliedID(), typewriter.id());
    EXPECT_EQ(defaults.string("lastAppliedSetID"), typewriter.id().upperText());
    EXPECT_EQ(sets.count(), 1);
    EXPECT_TRUE(model->sets().isActive(typewriter.id()));

    // A new model reads lastAppliedSetID back from the defaults, where it was stored in upper-case
    // text.
    make();  // the remembered set survives a restart
    EXPECT_EQ(model->sets().lastAppliedID(), typewriter.id());
}

TEST_F(SetsTest, ApplyingAnUnknownSetChangesNothing) {
    make();
    // Resetting the counter makes any write from applying the unknown id show up.
    defaults.writeCount = 0;
    model->sets().apply(*Uuid::parse("00000000-0000-4000-8000-000000000000"));
    EXPECT_EQ(defaults.writeCount, 0);
    EXPECT_FALSE(model->sets().lastAppliedID().has_value());
}

TEST_F(SetsTest, SavingListsTheSetLastAndShowsItAsCurrent) {
    make();
    model->settings().set(withEnglishSound("pop"));
    QSignalSpy sets(&model->sets(), &SetsPart::changed);
    const SoundSet first = model->sets().saveCurrent("自分のセット");
    // Both saves hold the same settings; only the second, the one just remembered, shows as
    // current, following the rule that the remembered one of two equal sets wins.
    const SoundSet second = model->sets().saveCurrent("  ");

    EXPECT_EQ(second.name(), "自分のセット");  // a blank name takes the default, twice is fine
    ASSERT_EQ(model->sets().list().size(), BuiltInSoundSets::all().size() + 2);
    EXPECT_EQ(model->sets().list().back().id(), second.id());
    EXPECT_EQ(AppModelTestAccess::setStore(*model).userSets().back().settings(), model->settings().current());
    EXPECT_TRUE(model->sets().isActive(second.id()));
    EXPECT_FALSE(model->sets().isActive(first.id()));
    EXPECT_EQ(defaults.string("lastAppliedSetID"), second.id().upperText());
    EXPECT_GE(sets.count(), 2);
}

TEST_F(SetsTest, RenameAndDeleteAreStoredAndPublishedAtOnce) {
    make();
    const SoundSet set = model->sets().saveCurrent("a");
    QSignalSpy sets(&model->sets(), &SetsPart::changed);
    // The surrounding spaces are trimmed, and the store, read fresh from the defaults, already
    // holds the new name. The count 2 below is 1 for this rename, 0 for the blank one and 1 for
    // the removal.
    model->sets().rename(set.id(), " b ");
    EXPECT_EQ(model->sets().list().back().name(), "b");
    EXPECT_EQ(SoundSetStore(defaults).find(set.id())->name(), "b");
    model->sets().rename(set.id(), "  ");  // a blank name keeps the old one
    EXPECT_EQ(model->sets().list().back().name(), "b");
    model->sets().remove(set.id());
    EXPECT_EQ(model->sets().list().size(), BuiltInSoundSets::all().size());
    EXPECT_FALSE(SoundSetStore(defaults).find(set.id()));
    EXPECT_EQ(sets.count(), 2);
    model->sets().remove(set.id());  // gone already: nothing to publish
    EXPECT_EQ(sets.count(), 2);
}

TEST_F(SetsTest, ExportFailuresReachTheCaller) {
    make();
    const std::string id = addCustomSound();
    model->settings().set(withEnglishSound(id));
    const SoundSet set = model->sets().saveCurrent("with my sound");
    const std::string destination = folder.filePath("out.tappinoset").toStdString();

    // Each failure reaches the caller in its own form: an unknown set, a destination folder that
    // does not exist, and a sound file gone from disk, named by the sound's name "mine".
    const auto unknown =
        model->imports().exportSet(*Uuid::parse("00000000-0000-4000-8000-000000000000"), destination);
    EXPECT_EQ(unknown, SoundSetExportFailure(SoundSetExportError::setNotFound()));

    const auto noFolder =
        model->imports().exportSet(set.id(), folder.filePath("missing/out.tappinoset").toStdString());
    EXPECT_TRUE(noFolder && std::holds_alternative<PlatformFileError>(*noFolder));

    // The one custom sound added above is first in the list; deleting its file leaves the set
    // pointing at a sound with no data.
    std::filesystem::remove(*AppModelTestAccess::soundStore(*model).fileURL(model->sounds().list().front()));
    const auto missing = model->imports().exportSet(set.id(), destination);
    EXPECT_EQ(missing, SoundSetExportFailure(SoundSetExportError::soundFileMissing("mine")));
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST_F(SetsTest, EffectivePitchAddsTheCustomSoundsOwnPitchWithinTwoOctaves) {
    make();
    const std::string up = addCustomSound(12);
    const std::string down = addCustomSound(-12);
    struct Case {
        int base;
        std::string sound;
        int step;
        int expected;
    };
    // The result is base + own pitch + step, kept within ±24: 3 + 0 + 4 = 7, 3 + 12 + 4 = 19, 12 +
    // 12 + 5 = 29 → 24, and −12 − 12 − 7 = −31 → −24. An unknown custom sound with 0 and 0 gives
    // 0.
    const Case cases[] = {
        {3, "click", 4, 7}, {3, up, 4, 19}, {12, up, 5, 24}, {-12, down, -7, -24}, {0, "custom:gone", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->sounds().effectivePitch(c.base, c.sound, c.step), c.expected)
            << c.sound << " " << c.base;
}

}  // namespace
}  // namespace tappino::test
