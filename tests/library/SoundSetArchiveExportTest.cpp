/*
 * Tests exporting a sound set into a .tappinoset archive, a zip holding manifest.json and a
 * sounds/ folder, and importing it back. The fixture provides store, dir and noWorkFolderLeft.
 * addSound writes a real CAF into the store's folder and adds the sound to its library, while
 * userSet wraps settings in a set with a fresh random id. An export works in a folder under TMPDIR
 * that must be gone afterwards, and it replaces the destination only when it succeeds. unpack
 * reads an archive back through ArchiveReader as the import does. The import runs preview, then
 * convertSounds, then finishImport, each result feeding the next.
 */
#include "SmallFileSystem.h"
#include "SoundSetArchiveTestSupport.h"
#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundFile.h"
#include "app/library/DurableFiles.h"
#include "core/BuiltInSoundSets.h"
#include "core/CustomSound.h"
#include "core/SystemRandomSource.h"

#include <filesystem>
#include <set>

namespace tappino {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;

class SoundSetArchiveExportTest : public testing::SoundSetArchiveFixture {
  protected:
    // A custom sound with a real file in the store's folder.
    CustomSound addSound(const std::string& name, double gain, int pitch, int frames = 4410) {
        SystemRandomSource random;
        const Uuid uuid = Uuid::random(random);
        // The file name is the UUID's lowercase text plus ".caf", kept apart from the sound's id,
        // which is made from the same UUID.
        const std::string fileName = uuid.lowerText() + ".caf";
        fs::create_directories(store.directory());
        writeCustomSoundFile(store.directory() + "/" + fileName, testing::sine(frames, 44100, 330.0));
        auto sound =
            CustomSound::make(CustomSound::makeID(uuid), name, fileName, gain, frames / 44100.0, pitch);
        store.library.upsert(sound);
        return sound;
    }

    static SoundSet userSet(const std::string& name, DeciderSettings settings) {
        SystemRandomSource random;
        return SoundSet::make(Uuid::random(random), name, std::move(settings), false);
    }

    // The archive as the import sees it: extracted, walked and its manifest text.
    struct Unpacked {
        std::vector<ArchiveEntry> entries;
        std::string manifestText;
        std::string contentRoot;
    };
    Unpacked unpack(const std::string& zip) {
        // ArchiveReader extracts into a work folder that the caller must later remove with
        // removeWorkDirectory; "manifest.json" is the entry it looks for and "tappino-set-" names
        // the work folder.
        auto read = ArchiveReader::read(zip, "manifest.json", "tappino-set-");
        EXPECT_TRUE(std::holds_alternative<ArchiveContents>(read));
        // If the read failed, std::get throws here, which ends the test after the EXPECT above has
        // recorded the failure.
        const auto& contents = std::get<ArchiveContents>(read);
        Unpacked out{contents.entries, readBytes(contents.contentRoot + "/manifest.json"),
                     contents.contentRoot};
        return out;
    }
};

TEST_F(SoundSetArchiveExportTest, ExportedSetCarriesItsUsedSoundsVerbatimAndImportsBack) {
    const CustomSound special = addSound("Bell", 1.5, 4);
    // No setting refers to unused, so it must not appear in the archive.
    const CustomSound unused = addSound("Unused", 1.0, 0);
    const CustomSound perKey = addSound("Key", 0.5, -2);
    const CustomSound deleted = addSound("Deleted", 1.0, 0);
    // The sound is gone from the library but is still referred to by englishVariants and
    // marginBell below.
    store.library.remove(deleted.id());
    DeciderSettings settings;
    settings.specialKeys[SpecialKey::kana] = SpecialKeySound::make(special.id(), 0.8, KeyScope::both, 0);
    settings.englishVariants = {special.id(), deleted.id()};
    settings.keySounds = {{12, perKey.id()}};
    settings.keySoundsBase = "click";
    settings.marginBell = MarginBell::make(deleted.id(), 60);
    const std::string destination = dir / "out.tappinoset";

    // std::nullopt means success. The surrounding spaces in the name are written to the manifest
    // as is and trimmed only on import.
    ASSERT_EQ(SoundSetArchive::exportSet(userSet(" Mine ", settings), store, destination), std::nullopt);
    EXPECT_TRUE(noWorkFolderLeft());

    const Unpacked archive = unpack(destination);
    std::vector<std::string> paths;
    for (const auto& e : archive.entries)
        paths.push_back(e.path);
    // The reader's entries are compared against a sorted list, so they must come back in sorted
    // path order: the manifest, the folder entry and exactly the two used sounds.
    std::vector<std::string> expected{"manifest.json", "sounds/", "sounds/" + special.fileName(),
                                      "sounds/" + perKey.fileName()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    for (const auto& sound : {special, perKey}) {
        // Sound files are copied byte for byte, not re-encoded.
        EXPECT_EQ(readBytes(archive.contentRoot + "/sounds/" + sound.fileName()),
                  readBytes(*store.fileURL(sound)));
    }
    // Pretty-printed with every object's keys in ascending order.
    const std::string& text = archive.manifestText;
    EXPECT_NE(text.find('\n'), std::string::npos);
    const auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
    EXPECT_LT(at("formatVersion"), at("name"));
    EXPECT_LT(at("name"), at("settings"));
    EXPECT_LT(at("settings"), at("sounds\": ["));
    EXPECT_LT(at("file"), at("gain"));
    EXPECT_LT(at("gain"), at("id\": \"custom"));
    auto manifest = SoundSetManifest::fromData(text);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->name, " Mine ");
    ASSERT_EQ(manifest->sounds.size(), 2u);  // library order
    EXPECT_EQ(manifest->sounds[0],
              ManifestSound::make(special.id(), "Bell", "sounds/" + special.fileName(), 1.5, 4));
    EXPECT_EQ(manifest->sounds[1].id, perKey.id());
    // The deleted sound's references were resolved away before writing.
    EXPECT_EQ(manifest->settings.englishVariants, std::vector<std::string>{special.id()});
    EXPECT_FALSE(manifest->settings.marginBell.has_value());
    // contentRoot lies inside the work folder, so removing its parent cleans up the extraction.
    ArchiveReader::removeWorkDirectory(fs::path(archive.contentRoot).parent_path().string());

    // Into a second installation.
    FakeDefaults otherDefaults;
    // A second store with its own defaults and folder stands in for another installation.
    CustomSoundStore otherStore(otherDefaults, dir / "other/Sounds");
    auto preview = SoundSetArchive::preview(destination);
    ASSERT_TRUE(std::holds_alternative<SoundSetPreview>(preview)) << errorOf(preview).message();
    EXPECT_EQ(std::get<SoundSetPreview>(preview).soundCount, 2);
    auto converted =
        SoundSetArchive::convertSounds(std::get<SoundSetPreview>(preview), otherStore.directory());
    ASSERT_TRUE(std::holds_alternative<SoundSetArchive::ConvertedPreview>(converted));
    const SoundSet imported =
        SoundSetArchive::finishImport(std::get<SoundSetArchive::ConvertedPreview>(converted),
                                      std::get<SoundSetPreview>(preview), otherStore);
    // The name's surrounding spaces are trimmed on import.
    EXPECT_EQ(imported.name(), "Mine");
    ASSERT_EQ(otherStore.library.sounds.size(), 2u);
    const CustomSound& bell = otherStore.library.sounds[0];
    EXPECT_EQ(bell.name(), "Bell");
    EXPECT_EQ(bell.gain(), 1.5);
    EXPECT_EQ(bell.pitch(), 4);
    EXPECT_NEAR(bell.duration(), special.duration(), 1e-9);
    // References in the imported settings point at the sounds as they were added to the second
    // store.
    EXPECT_EQ(imported.settings().specialKeys.at(SpecialKey::kana).sound, bell.id());
    EXPECT_EQ(imported.settings().keySounds.at(12), otherStore.library.sounds[1].id());
    EXPECT_TRUE(noWorkFolderLeft());
    (void)unused;
}

TEST_F(SoundSetArchiveExportTest, BuiltInSetIsWrittenUnderItsJapaneseNameWithoutSounds) {
    // The built-in set at index 1 is expected to export under the name "タイプライター".
    const SoundSet& typewriter = BuiltInSoundSets::all().at(1);
    const std::string destination = dir / "typewriter.tappinoset";
    ASSERT_EQ(SoundSetArchive::exportSet(typewriter, store, destination), std::nullopt);
    const Unpacked archive = unpack(destination);
    const auto manifest = SoundSetManifest::fromData(archive.manifestText);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->name, "タイプライター");
    // A built-in set refers to no custom sounds, so the archive holds only the manifest and the
    // empty sounds/ entry.
    EXPECT_TRUE(manifest->sounds.empty());
    EXPECT_TRUE(manifest->settings.isEqual(typewriter.settings()));
    for (const auto& e : archive.entries)
        EXPECT_TRUE(e.path == "manifest.json" || e.path == "sounds/") << e.path;
    ArchiveReader::removeWorkDirectory(fs::path(archive.contentRoot).parent_path().string());
}

TEST_F(SoundSetArchiveExportTest, MissingOrLinkedSoundFileFailsAndKeepsTheOldDestination) {
    const CustomSound a = addSound("Snare", 1.0, 0);
    DeciderSettings settings;
    settings.englishSound = a.id();
    const std::string destination = dir / "existing.tappinoset";
    testing::writeText(destination, "the old export");
    const std::string file = *store.fileURL(a);
    const std::string elsewhere = dir / "elsewhere.caf";
    // Moving the file away makes it missing; on the second pass a symlink is placed where it was,
    // and that must fail the same way.
    fs::rename(file, elsewhere);

    for (const bool asLink : {false, true}) {
        if (asLink)
            fs::create_symlink(elsewhere, file);
        const auto failure = SoundSetArchive::exportSet(userSet("S", settings), store, destination);
        ASSERT_TRUE(failure.has_value());
        // Both the missing file and the linked file produce the same error, which names the sound
        // by its display name.
        EXPECT_EQ(*failure, SoundSetExportFailure(SoundSetExportError::soundFileMissing("Snare")));
        EXPECT_EQ(exportFailureDescription(*failure), "音「Snare」のファイルが見つかりません。");
        // The export fails before replacing anything, so the old destination keeps its contents.
        EXPECT_EQ(readBytes(destination), "the old export");
        EXPECT_TRUE(noWorkFolderLeft());
    }
}

TEST_F(SoundSetArchiveExportTest, ExistingDestinationIsReplacedAndAnUnwritableOneReportsTheSystemError) {
    const std::string destination = dir / "existing.tappinoset";
    testing::writeText(destination, "the old export");
    const SoundSet set = userSet("S", DeciderSettings{});
    ASSERT_EQ(SoundSetArchive::exportSet(set, store, destination), std::nullopt);
    // "PK" starts every zip file, so the old text was replaced by an archive.
    EXPECT_EQ(readBytes(destination).substr(0, 2), "PK");

    // The parent folder does not exist, so the failure is a platform file error whose description
    // is not empty.
    const auto failure = SoundSetArchive::exportSet(set, store, dir / "no-such-folder/out.tappinoset");
    ASSERT_TRUE(failure.has_value());
    ASSERT_TRUE(std::holds_alternative<PlatformFileError>(*failure));
    EXPECT_FALSE(exportFailureDescription(*failure).empty());
    EXPECT_TRUE(noWorkFolderLeft());
}

// The work folder on a tmpfs and the sounds and the destination on the build tree's disk: the
// copies cross file systems both ways. With that tmpfs full, the message names the full folder.
TEST_F(SoundSetArchiveExportTest, ExportCrossesFileSystemsAndAFullWorkFolderIsNamed) {
    // A 2048 KiB tmpfs serves as the work folder, on a different file system from the build tree.
    testing::SmallFileSystem work(2048);
    if (!work.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    ::setenv("TMPDIR", work.path().c_str(), 1);
    // The destination folder is under the build tree, so copies go from disk to tmpfs and back
    // again.
    const std::string disk = std::string(TAPPINO_BINARY_DIR) + "/export-cross-XXXXXX";
    std::string destinationFolder = disk;
    ASSERT_NE(::mkdtemp(destinationFolder.data()), nullptr);
    const CustomSound sound = addSound("Bell", 1.0, 0, 44100);
    DeciderSettings settings;
    settings.englishSound = sound.id();
    const SoundSet set = userSet("S", settings);
    const std::string destination = destinationFolder + "/out.tappinoset";

    EXPECT_EQ(SoundSetArchive::exportSet(set, store, destination), std::nullopt);
    const Unpacked unpacked = unpack(destination);
    EXPECT_EQ(readBytes(unpacked.contentRoot + "/sounds/" + sound.fileName()),
              readBytes(store.directory() + "/" + sound.fileName()));
    ArchiveReader::removeWorkDirectory(folderOf(unpacked.contentRoot));

    testing::writeText(destination, "the old export");
    // With the work tmpfs full, the export cannot stage its copy and fails.
    work.fill();
    const auto failure = SoundSetArchive::exportSet(set, store, destination);
    ASSERT_TRUE(failure.has_value());
    const std::string text = exportFailureDescription(*failure);
    EXPECT_NE(text.find("に空きがないため書き出せません"), std::string::npos) << text;
    // The message must name the full folder by its path, not only say that space ran out.
    EXPECT_NE(text.find(work.path()), std::string::npos) << text;
    // The failed export leaves the earlier destination untouched.
    EXPECT_EQ(readBytes(destination), "the old export");
    std::filesystem::remove_all(destinationFolder);
}

TEST(SoundSetArchiveIds, ReferencedSoundsComeInTheirFixedOrder) {
    DeciderSettings s;
    s.englishSound = "e";
    s.accentSound = "a";
    s.japaneseSound = "j";
    s.englishVariants = {"ev1", "ev2"};
    s.japaneseVariants = {"jv"};
    // Ordered by the keys' stored names, not by their declaration order.
    for (const auto& [key, id] :
         std::vector<std::pair<SpecialKey, std::string>>{{SpecialKey::returnKey, "k-return"},
                                                         {SpecialKey::delete_, "k-delete"},
                                                         {SpecialKey::space, "k-space"},
                                                         {SpecialKey::tab, "k-tab"},
                                                         {SpecialKey::escape, "k-escape"},
                                                         {SpecialKey::eisu, "k-eisu"},
                                                         {SpecialKey::kana, "k-kana"}})
        s.specialKeys[key] = SpecialKeySound::make(id, 0.5, KeyScope::both, 0);
    s.marginBell = MarginBell::make("bell", 60);
    s.keySoundsBase = "base";
    // The key codes are given as 40 and then 3, but the expected order puts key3 before key40, so
    // keySounds come in key-number order.
    s.keySounds = {{40, "key40"}, {3, "key3"}};
    // The order is: the three main sounds, the variants in list order, the special keys as sorted
    // here (delete, eisu, escape, kana, return, space, tab), the margin bell, keySoundsBase, and
    // then the per-key sounds.
    const std::vector<std::string> expected{"e",        "a",      "j",        "ev1",    "ev2",      "jv",
                                            "k-delete", "k-eisu", "k-escape", "k-kana", "k-return", "k-space",
                                            "k-tab",    "bell",   "base",     "key3",   "key40"};
    EXPECT_EQ(SoundSetArchive::referencedSoundIDs(s), expected);

    // The player keeps in memory only these: each is a reference resolved() checks, and none is missing.
    const std::set<std::string> all(expected.begin(), expected.end());
    // With every listed id available, resolving leaves the settings unchanged.
    EXPECT_EQ(s.resolved(all), s);
    for (const std::string& id : all) {
        std::set<std::string> without = all;
        without.erase(id);
        // Removing any single id changes the resolved settings, which shows that each listed id is
        // a reference resolved() checks.
        EXPECT_FALSE(s.resolved(without) == s) << id;
    }
}

}  // namespace
}  // namespace tappino
