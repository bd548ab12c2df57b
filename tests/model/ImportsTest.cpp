/*
 * Tests the model's imports part: importing loose sound files, previewing a set archive, and
 * importing that archive as a new sound set. Every operation shares one busy flag (`isImporting`),
 * and while it is set, every new request is refused. Results come through callbacks. The tests
 * capture them into optionals and wait for them with `waitFor`, while refusals answer
 * synchronously. The checks cover the sound library, the set store, the player's loaded sounds,
 * the settings and the decider afterwards. They also check that no temporary work folder is left
 * after a success, a failure or the model's destruction.
 */
#include "support/ArchiveFixture.h"

#include "app/library/ArchiveReader.h"
#include "app/library/SoundSetArchive.h"
#include "core/BuiltInSoundSets.h"

#include <QSignalSpy>

#include <filesystem>
#include <set>

namespace tappino::test {
namespace {

namespace fs = std::filesystem;
using ImportsTest = ArchiveFixture;

// Collects the sound ids the settings refer to into a set, for comparison with the sounds the
// player keeps in memory.
std::set<std::string> namedBy(const DeciderSettings& settings) {
    const std::vector<std::string> ids = SoundSetArchive::referencedSoundIDs(settings);
    return {ids.begin(), ids.end()};
}

// If the result holds an error, its message is recorded as a test failure, and `std::get` then
// throws `bad_variant_access` instead of returning a preview.
SoundSetPreview previewOf(SoundSetArchive::PreviewResult result) {
    if (const auto* e = std::get_if<SoundSetImportError>(&result))
        ADD_FAILURE() << e->message();
    return std::get<SoundSetPreview>(std::move(result));
}

TEST_F(ImportsTest, EveryImportIsRefusedWhileAnotherRuns) {
    make();
    const std::string archive = this->archive("a.tappinoset", "旅", {0.5});
    auto waiting = SoundSetArchive::preview(archive);  // made directly, to ask for its import
    // Made outside the model, so it did not set the busy flag. It still owns an extracted work
    // directory.
    const SoundSetPreview held = previewOf(waiting);
    QSignalSpy importing(&model->imports(), &ImportsPart::changed);

    std::optional<SoundImporter::ImportResult> first;
    model->imports().importSounds({wav("one.wav", 0.3)},
                                  [&](SoundImporter::ImportResult r) { first = std::move(r); });
    // The flag is set synchronously by the call, while the copying continues in the background.
    EXPECT_TRUE(model->imports().isImporting());

    std::optional<SoundImporter::ImportResult> second;
    model->imports().importSounds({file("x/two.wav"), "/elsewhere/three.mp3"},
                                  [&](SoundImporter::ImportResult r) { second = std::move(r); });
    ASSERT_TRUE(second.has_value());  // answered at once
    EXPECT_TRUE(second->added.empty());
    EXPECT_TRUE(second->trimmed.empty());
    // Each refused file is listed by its file name alone, without its directory, and with the busy
    // reason.
    const std::vector<SoundImporter::Skipped> busy{{"two.wav", "ほかの取り込みの最中です"},
                                                   {"three.mp3", "ほかの取り込みの最中です"}};
    EXPECT_EQ(second->skipped, busy);

    std::optional<SoundSetArchive::PreviewResult> preview;
    model->imports().previewSetArchive(archive,
                                       [&](SoundSetArchive::PreviewResult r) { preview = std::move(r); });
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(std::get<SoundSetImportError>(*preview), SoundSetImportError::busy());

    std::optional<SoundSetArchive::ImportResult> imported;
    model->imports().importSetArchive(held,
                                      [&](SoundSetArchive::ImportResult r) { imported = std::move(r); });
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(std::get<SoundSetImportError>(*imported), SoundSetImportError::busy());
    EXPECT_TRUE(fs::is_directory(held.workDirectory));  // the caller's to remove
    // Removed here so that `noWorkFolderLeft` holds at the end of the test.
    ArchiveReader::removeWorkDirectory(held.workDirectory);
    EXPECT_TRUE(model->imports().isImporting());

    waitFor(first);
    EXPECT_EQ(first->added.size(), 1u);
    EXPECT_FALSE(model->imports().isImporting());
    EXPECT_EQ(importing.count(), 2);  // on and off once
    // The library holds exactly the one sound the first import added.
    EXPECT_EQ(model->sounds().list(), first->added);
    ASSERT_EQ(player.customSounds.size(), 1u);
    EXPECT_EQ(player.customSounds[0].first, first->added[0]);
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ImportsTest, ArchiveIsPreviewedThenImportedAsANewSetThatIsNotApplied) {
    make();
    const DeciderSettings before = model->settings().current();
    std::optional<SoundSetArchive::PreviewResult> previewed;
    model->imports().previewSetArchive(archive("a.tappinoset", "旅の音", {0.5, 3.0}),
                                       [&](SoundSetArchive::PreviewResult r) { previewed = std::move(r); });
    // Previewing sets the same busy flag as importing.
    EXPECT_TRUE(model->imports().isImporting());
    const SoundSetPreview preview = previewOf(waitFor(previewed));
    EXPECT_FALSE(model->imports().isImporting());
    EXPECT_EQ(preview.name, "旅の音");
    EXPECT_EQ(preview.soundCount, 2);
    EXPECT_NEAR(preview.totalSeconds, 2.5, 1e-3);

    QSignalSpy sets(&model->sets(), &SetsPart::changed);
    QSignalSpy sounds(&model->sounds(), &OwnSoundsPart::changed);
    std::optional<SoundSetArchive::ImportResult> imported;
    model->imports().importSetArchive(preview,
                                      [&](SoundSetArchive::ImportResult r) { imported = std::move(r); });
    EXPECT_TRUE(model->imports().isImporting());
    // `std::get` throws if the import reported an error.
    const SoundSet set = std::get<SoundSet>(waitFor(imported));

    EXPECT_FALSE(model->imports().isImporting());
    EXPECT_EQ(set.name(), "旅の音");
    // Exactly one set was added after the built-in ones, and it is placed last.
    ASSERT_EQ(model->sets().list().size(), BuiltInSoundSets::all().size() + 1);
    EXPECT_EQ(model->sets().list().back().id(), set.id());
    EXPECT_EQ(AppModelTestAccess::setStore(*model).userSets().back().id(), set.id());
    ASSERT_EQ(model->sounds().list().size(), 2u);
    // The new set's English sound points at the first sound the import added to the library.
    EXPECT_EQ(set.settings().englishSound, model->sounds().list()[0].id());
    EXPECT_EQ(model->settings().current(), before);
    // Importing does not apply the set: the settings are unchanged and no set is recorded as last
    // applied.
    EXPECT_FALSE(model->sets().lastAppliedID().has_value());
    EXPECT_EQ(sets.count(), 1);
    EXPECT_EQ(sounds.count(), 1);
    EXPECT_EQ(player.customSounds.size(), 2u);
    EXPECT_TRUE(noWorkFolderLeft());

    // The player keeps in memory only the sounds the settings name: the set's, once it is applied.
    EXPECT_EQ(player.soundsInUse, namedBy(before));
    model->sets().apply(set.id());
    EXPECT_EQ(player.soundsInUse, namedBy(model->settings().current()));
    EXPECT_EQ(player.soundsInUse.count(set.settings().englishSound), 1u);
}

TEST_F(ImportsTest, FailedArchiveImportRefreshesTheLibraryAndAddsNoSet) {
    make();
    std::optional<SoundSetArchive::PreviewResult> previewed;
    model->imports().previewSetArchive(archive("a.tappinoset", "x", {0.2, 0.2}),
                                       [&](SoundSetArchive::PreviewResult r) { previewed = std::move(r); });
    const SoundSetPreview preview = previewOf(waitFor(previewed));
    // Deleting one extracted sound file after the preview makes the import fail partway through.
    fs::remove(preview.contentRoot + "/" + preview.sounds.back().file);

    std::optional<SoundSetArchive::ImportResult> imported;
    model->imports().importSetArchive(preview,
                                      [&](SoundSetArchive::ImportResult r) { imported = std::move(r); });
    EXPECT_EQ(std::get<SoundSetImportError>(waitFor(imported)), SoundSetImportError::importFailed());
    EXPECT_FALSE(model->imports().isImporting());
    EXPECT_TRUE(model->sounds().list().empty());
    EXPECT_EQ(model->sets().list().size(), BuiltInSoundSets::all().size());
    // The sound store folder is empty, so any sound copied before the failure was removed again.
    EXPECT_TRUE(fs::is_empty(AppModelTestAccess::soundStore(*model).directory()));
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ImportsTest, FailedPreviewClearsTheFlag) {
    make();
    std::optional<SoundSetArchive::PreviewResult> previewed;
    model->imports().previewSetArchive(file("missing.tappinoset"),
                                       [&](SoundSetArchive::PreviewResult r) { previewed = std::move(r); });
    // A path with nothing behind it ends as `notAFile`, and the flag is still cleared.
    EXPECT_EQ(std::get<SoundSetImportError>(waitFor(previewed)), SoundSetImportError::notAFile());
    EXPECT_FALSE(model->imports().isImporting());
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ImportsTest, PreviewFinishingAfterTheModelIsGoneLeavesNoWorkFolder) {
    make();
    bool called = false;
    // The callback must never run, because the model is destroyed before the preview finishes.
    model->imports().previewSetArchive(archive("a.tappinoset", "x", {0.2}), [&](auto) { called = true; });
    model.reset();
    // Waiting for the pool, then processing events, flushes any queued delivery. The work folder
    // must be gone even though nothing received the preview.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ImportsTest, DeletingAUsedCustomSoundResolvesTheSettingsAndRemovesItsFile) {
    make();
    std::optional<SoundImporter::ImportResult> imported;
    model->imports().importSounds({wav("kick.wav", 0.2), wav("snare.wav", 0.2)},
                                  [&](SoundImporter::ImportResult r) { imported = std::move(r); });
    waitFor(imported);
    ASSERT_EQ(model->sounds().list().size(), 2u);
    const CustomSound used = model->sounds().list()[0];
    // The file path is taken before removal so the test can check that the file itself is deleted.
    const std::string usedFile = *AppModelTestAccess::soundStore(*model).fileURL(used);
    DeciderSettings settings = model->settings().current();
    settings.englishSound = used.id();
    settings.japaneseSound = used.id();
    model->settings().set(settings);
    EXPECT_EQ(player.soundsInUse.count(used.id()), 1u);
    QSignalSpy sounds(&model->sounds(), &OwnSoundsPart::changed);

    model->sounds().remove(used.id());

    EXPECT_FALSE(fs::exists(usedFile));
    ASSERT_EQ(model->sounds().list().size(), 1u);
    EXPECT_EQ(model->sounds().list(), AppModelTestAccess::soundStore(*model).library.sounds);
    EXPECT_EQ(sounds.count(), 1);
    // Both settings named the removed sound. English falls back to "click", while Japanese becomes
    // unset.
    EXPECT_EQ(model->settings().current().englishSound, "click");
    EXPECT_FALSE(model->settings().current().japaneseSound.has_value());
    // The rewritten settings are stored as well, not only held in memory.
    EXPECT_EQ(storedSettings()->at("englishSound"), "click");
    // The decider is given the same resolved settings.
    EXPECT_EQ(model->decider().settings(), model->settings().current());
    ASSERT_EQ(player.customSounds.size(), 1u);
    EXPECT_EQ(player.customSounds[0].first.id(), model->sounds().list()[0].id());
    // The player's in-memory set follows the new settings, so the removed sound is no longer kept
    // loaded.
    EXPECT_EQ(player.soundsInUse, namedBy(model->settings().current()));
}

}  // namespace
}  // namespace tappino::test
