/*
 * Drives sound set archive imports end to end: a test builds a zip with ZipBuilder from a manifest
 * and WAV bytes, previews it into a work folder, converts the previewed sounds into a sounds
 * folder, and finishes the import into the library and a new set. The checks cover name and gain
 * normalisation, remapping of every kind of settings reference, refusal of malformed or hostile
 * archives, and cleanup after failures or full folders. They also cover delivery of the threaded
 * import through a Qt context object. Each test has its own private temporary folder, so any work
 * folder left behind is seen by noWorkFolderLeft.
 */
#include "SmallFileSystem.h"
#include "SoundSetArchiveTestSupport.h"
#include "ZipBuilder.h"
#include "app/library/ArchiveReader.h"
#include "app/system/BackgroundWork.h"
#include "core/CustomSound.h"

#include <QCoreApplication>
#include <QObject>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tappino {
namespace {

namespace fs = std::filesystem;
using testing::manifestJson;
using testing::manifestSound;
using testing::wavBytes;
using testing::ZipBuilder;

// Adds archive-writing and settings helpers to the fixture; each archive is written to the same
// path in dir, so a later call replaces the earlier file.
class SoundSetArchiveImportTest : public testing::SoundSetArchiveFixture {
  protected:
    // An archive with the given manifest and sound files.
    std::string archive(const nlohmann::json& manifest,
                        const std::vector<std::pair<std::string, std::string>>& files) {
        // Every archive gets manifest.json and a sounds/ folder entry before the given members, in
        // that order.
        ZipBuilder zip;
        zip.file("manifest.json", manifest.dump()).folder("sounds/");
        for (const auto& [name, data] : files)
            zip.file(name, data);
        const std::string path = dir / "set.tappinoset";
        zip.write(path);
        return path;
    }

    // Returns the preview of the archive at path; on an import error it records a failure with the
    // error's message, and std::get then throws std::bad_variant_access, which ends the test.
    SoundSetPreview previewOK(const std::string& path) {
        auto result = SoundSetArchive::preview(path);
        if (const auto* e = std::get_if<SoundSetImportError>(&result))
            ADD_FAILURE() << e->message();
        return std::get<SoundSetPreview>(std::move(result));
    }

    // Settings that refer to the archive's sounds from every kind of reference.
    static DeciderSettings settingsUsing(const std::string& a, const std::string& b) {
        DeciderSettings s;
        s.englishSound = a;
        // Besides a and b, the references include the built-in click and a custom id that no
        // archive sound carries, so the keep-or-drop rule for each kind shows in the imported
        // settings.
        s.englishVariants = {b, "click", "custom:not-in-the-archive"};
        s.japaneseSound = b;
        // The return key's pitch of 2 must come through the id remap unchanged.
        s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make(b, 0.7, KeyScope::both, 2);
        s.specialKeys[SpecialKey::tab] =
            SpecialKeySound::make("custom:not-in-the-archive", 0.5, KeyScope::both, 0);
        s.marginBell = MarginBell::make(a, 40);
        // Key code 0 must be remapped while key code 1 keeps the built-in pop.
        s.keySounds = {{0, b}, {1, "pop"}};
        s.keySoundsBase = a;
        return s;
    }
};

TEST_F(SoundSetArchiveImportTest, GoodSetIsPreviewedAndImportedWithNamesGainsPitchesAndNewIds) {
    const std::string shortWav = wavBytes(dir, 0.5);
    const std::string longWav = wavBytes(dir, 3.0);
    // Four manifest entries but only two sounds: click is a built-in id and is skipped, and the
    // second custom:old-a repeats the first, so old-a takes a.wav (gain 5.0, pitch 3) and old-b
    // takes b.wav with a blank name.
    const auto manifest =
        manifestJson("  旅の音  \n", settingsUsing("custom:old-a", "custom:old-b"),
                     {manifestSound("custom:old-a", " Kick ", "sounds/a.wav", 5.0, 3),
                      manifestSound("click", "built-in id: not imported", "sounds/a.wav"),
                      manifestSound("custom:old-b", "   ", "sounds/b.wav", 0.5, -4),
                      manifestSound("custom:old-a", "second with the same id", "sounds/b.wav")});
    const auto preview =
        previewOK(archive(manifest, {{"sounds/a.wav", shortWav}, {"sounds/b.wav", longWav}}));

    // The set name loses its surrounding spaces and the trailing newline.
    EXPECT_EQ(preview.name, "旅の音");
    EXPECT_EQ(preview.soundCount, 2);
    EXPECT_NEAR(preview.totalSeconds, 0.5 + 2.0, 1e-3);  // the long sound counts 2.0 s
    ASSERT_EQ(preview.sounds.size(), 2u);
    // Sound names stay as written in the preview; they are trimmed only in the library record
    // checked below.
    EXPECT_EQ(preview.sounds[0].name, " Kick ");
    EXPECT_EQ(preview.sounds[1].id, "custom:old-b");
    // The preview has unpacked the archive into a work folder, and the successful conversion is
    // what removes it.
    EXPECT_TRUE(fs::is_directory(preview.workDirectory));
    EXPECT_EQ(soundFileCount(), 0u);  // the preview writes nothing into the store

    // The target is the store's folder; once conversion succeeds no work folder remains, and
    // finishImport then adds the records and saves the library.
    auto converted = SoundSetArchive::convertSounds(preview, store.directory());
    ASSERT_TRUE(std::holds_alternative<SoundSetArchive::ConvertedPreview>(converted));
    EXPECT_TRUE(noWorkFolderLeft());
    const SoundSet set =
        SoundSetArchive::finishImport(std::get<SoundSetArchive::ConvertedPreview>(converted), preview, store);

    // Only the two distinct custom sounds were added, in manifest order.
    ASSERT_EQ(store.library.sounds.size(), 2u);
    const CustomSound& a = store.library.sounds[0];
    const CustomSound& b = store.library.sounds[1];
    EXPECT_EQ(a.name(), "Kick");
    EXPECT_EQ(a.gain(), 2.0);  // clamped into the library's range
    EXPECT_EQ(a.pitch(), 3);
    // A sound name that is all spaces falls back to the fixed default sound name.
    EXPECT_EQ(b.name(), "取り込んだ音");
    EXPECT_EQ(b.gain(), 0.5);
    EXPECT_EQ(b.pitch(), -4);
    EXPECT_DOUBLE_EQ(b.duration(), 2.0);  // cut by the importer
    // Each imported sound gets a fresh custom id rather than the archive's, and its file exists in
    // the store.
    for (const auto& sound : {a, b}) {
        EXPECT_TRUE(CustomSound::isCustomID(sound.id()));
        EXPECT_NE(sound.id(), "custom:old-a");
        EXPECT_TRUE(ArchiveReader::isRegularFile(*store.fileURL(sound))) << sound.fileName();
    }
    EXPECT_EQ(soundFileCount(), 2u);
    // The saved library text decodes back to the same two sounds.
    ASSERT_TRUE(defaults.contains("customSounds"));  // the library was saved
    EXPECT_EQ(CustomSoundLibrary::decodeText(*defaults.data("customSounds"))->sounds.size(), 2u);

    EXPECT_EQ(set.name(), "旅の音");
    EXPECT_FALSE(set.isBuiltIn());
    const DeciderSettings& s = set.settings();
    // References to old-a and old-b now name the new ids; in the variants the built-in click stays
    // and custom:not-in-the-archive is dropped.
    EXPECT_EQ(s.englishSound, a.id());
    EXPECT_EQ(s.japaneseSound, b.id());
    EXPECT_EQ(s.englishVariants, (std::vector<std::string>{b.id(), "click"}));
    ASSERT_EQ(s.specialKeys.count(SpecialKey::returnKey), 1u);
    EXPECT_EQ(s.specialKeys.at(SpecialKey::returnKey).sound, b.id());
    EXPECT_EQ(s.specialKeys.at(SpecialKey::returnKey).pitch, 2);
    EXPECT_EQ(s.specialKeys.count(SpecialKey::tab), 0u);  // pointed at a sound the archive lacks
    ASSERT_TRUE(s.marginBell.has_value());
    EXPECT_EQ(s.marginBell->sound, a.id());
    // Key code 0 is remapped to b's new id; key code 1 keeps the built-in pop.
    EXPECT_EQ(s.keySounds, (std::map<std::uint16_t, std::string>{{0, b.id()}, {1, "pop"}}));
    EXPECT_EQ(s.keySoundsBase, a.id());
}

TEST_F(SoundSetArchiveImportTest, ManifestOfOnlyBuiltInSoundsImportsNothingAndKeepsReferences) {
    DeciderSettings settings;
    settings.englishSound = "typewriter";
    // A name of spaces and a tab, and a single manifest sound with the built-in id pop, so its
    // file is never read as audio and the preview still succeeds.
    const auto manifest =
        manifestJson(" \t ", settings, nlohmann::json::array({manifestSound("pop", "Pop", "sounds/a.wav")}));
    const auto preview = previewOK(archive(manifest, {{"sounds/a.wav", "not even audio"}}));
    // The blank set name falls back to the fixed default set name.
    EXPECT_EQ(preview.name, "取り込んだセット");
    EXPECT_EQ(preview.soundCount, 0);
    EXPECT_EQ(preview.totalSeconds, 0.0);

    auto converted = SoundSetArchive::convertSounds(preview, store.directory());
    ASSERT_TRUE(std::holds_alternative<SoundSetArchive::ConvertedPreview>(converted));
    // With nothing to convert, finishing still makes a set and adds no library record; the
    // built-in typewriter reference is kept.
    const SoundSet set =
        SoundSetArchive::finishImport(std::get<SoundSetArchive::ConvertedPreview>(converted), preview, store);
    EXPECT_TRUE(store.library.sounds.empty());
    EXPECT_EQ(set.settings().englishSound, "typewriter");
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(SoundSetArchiveImportTest, LongNamesAreCutToOneHundredCharacters) {
    std::string longName;
    for (int i = 0; i < 120; ++i)
        longName += "音";
    const auto manifest =
        manifestJson(longName, DeciderSettings{},
                     nlohmann::json::array({manifestSound("custom:x", longName + "  ", "sounds/a.wav")}));
    const auto preview = previewOK(archive(manifest, {{"sounds/a.wav", wavBytes(dir, 0.1)}}));
    // The cut counts characters, not bytes: the character takes three bytes in UTF-8, so 100
    // characters are the first 300 bytes.
    EXPECT_EQ(preview.name, longName.substr(0, 100 * std::string("音").size()));
    auto converted = SoundSetArchive::convertSounds(preview, store.directory());
    SoundSetArchive::finishImport(std::get<SoundSetArchive::ConvertedPreview>(converted), preview, store);
    // The sound name loses its two trailing spaces and is cut to the same 100 characters.
    EXPECT_EQ(store.library.sounds.at(0).name(), preview.name);
}

// One refused archive: a label for messages and the file name, a writer that makes the archive at
// the given path, and the error the preview must return.
struct RejectionCase {
    const char* what;
    std::function<void(const testing::TempDir&, const std::string&)> makeArchive;
    SoundSetImportError expected;
};

TEST_F(SoundSetArchiveImportTest, EveryRefusedArchiveGivesItsErrorAndLeavesNothingBehind) {
    const std::string wav = wavBytes(dir, 0.2);
    const DeciderSettings settings;
    // Builds a writer that zips the given manifest text with a sounds/ folder entry and the extra
    // members; the text is used as given, so it may be malformed.
    auto withManifest = [wav](std::string manifest,
                              std::vector<std::pair<std::string, std::string>> files = {}) {
        return [manifest = std::move(manifest), files = std::move(files), wav](const testing::TempDir&,
                                                                               const std::string& path) {
            ZipBuilder zip;
            zip.file("manifest.json", manifest).folder("sounds/");
            for (const auto& [name, data] : files)
                zip.file(name, data);
            zip.write(path);
        };
    };
    // Serialises a well-formed manifest with the given sounds and format version.
    const auto good = [&](const nlohmann::json& sounds, int version = 1) {
        return manifestJson("Set", settings, sounds, version).dump();
    };
    // The one sound's name is what an unreadableSound error must carry.
    const auto oneSound = nlohmann::json::array({manifestSound("custom:a", "Bad Name", "sounds/a.wav")});
    // Six hundred nested arrays under englishVariants make valid JSON that the manifest reader
    // must still refuse because of its depth.
    std::string deep = R"({"formatVersion":1,"name":"x","sounds":[],"settings":{"englishVariants":)";
    deep += std::string(600, '[') + std::string(600, ']') + "}}";
    // A manifest with every key except sounds.
    auto noSounds = manifestJson("Set", settings, nlohmann::json::array());
    noSounds.erase("sounds");

    // Cases cover the file itself, the manifest, its version, the sound files, member types and
    // paths; the oversized manifest is 1,048,577 spaces, one byte over 1 MiB, and a WAV of 0.0
    // seconds has no frames.
    const std::vector<RejectionCase> cases{
        {"not a zip",
         [](const testing::TempDir&, const std::string& p) { testing::writeText(p, "plain text"); },
         SoundSetImportError::unreadableArchive()},
        {"a folder", [](const testing::TempDir&, const std::string& p) { fs::create_directory(p); },
         SoundSetImportError::notAFile()},
        {"no manifest",
         [&](const testing::TempDir&, const std::string& p) {
             // A zip whose only member is a sound file, with no manifest.json.
             ZipBuilder().file("sounds/a.wav", wav).write(p);
         },
         SoundSetImportError::rejected(ArchiveRejection::missingManifest())},
        {"malformed manifest", withManifest("{\"formatVersion\": 1,"),
         SoundSetImportError::unreadableManifest()},
        {"manifest without sounds", withManifest(noSounds.dump()), SoundSetImportError::unreadableManifest()},
        {"too deep manifest", withManifest(deep), SoundSetImportError::unreadableManifest()},
        {"manifest over 1 MiB", withManifest(std::string(1'048'577, ' ')),
         SoundSetImportError::rejected(ArchiveRejection::tooLarge("manifest.json"))},
        {"format version 2", withManifest(good(oneSound, 2), {{"sounds/a.wav", wav}}),
         SoundSetImportError::rejected(ArchiveRejection::unsupportedFormatVersion(2))},
        {"sound file missing", withManifest(good(oneSound)),
         SoundSetImportError::rejected(ArchiveRejection::manifestReferencesMissingFile("sounds/a.wav"))},
        {"sound that is not audio", withManifest(good(oneSound), {{"sounds/a.wav", "RIFF....WAVEjunk"}}),
         SoundSetImportError::unreadableSound("Bad Name")},
        {"sound without frames", withManifest(good(oneSound), {{"sounds/a.wav", wavBytes(dir, 0.0)}}),
         SoundSetImportError::unreadableSound("Bad Name")},
        {"link member",
         [&](const testing::TempDir&, const std::string& p) {
             // The manifest lists sounds/a.wav, but that member is a link whose target lies
             // outside the archive, so it is refused by name.
             ZipBuilder()
                 .file("manifest.json", good(oneSound))
                 .symlink("sounds/a.wav", "/etc/passwd")
                 .write(p);
         },
         SoundSetImportError::rejected(ArchiveRejection::symlink("sounds/a.wav"))},
        {"path outside the archive",
         withManifest(good(oneSound), {{"sounds/a.wav", wav}, {"../evil.wav", wav}}),
         SoundSetImportError::rejected(ArchiveRejection::disallowedPath("../evil.wav"))},
    };
    for (const auto& c : cases) {
        // Each case writes its own file in dir, so no case reads another case's archive.
        const std::string path = dir / (std::string("case-") + c.what);
        c.makeArchive(dir, path);
        const auto result = SoundSetArchive::preview(path);
        // errorOf turns an unexpected success into busy, which no case expects, so a success also
        // fails here.
        EXPECT_EQ(errorOf(result), c.expected) << c.what << ": " << errorOf(result).message();
        EXPECT_TRUE(noWorkFolderLeft()) << c.what;
    }
    // Every refusal comes from the preview, so the store's folder, the library and the defaults
    // stay untouched.
    EXPECT_EQ(soundFileCount(), 0u);
    EXPECT_TRUE(store.library.sounds.empty());
    EXPECT_EQ(defaults.writeCount, 0);
}

TEST_F(SoundSetArchiveImportTest, SoundThatVanishesOrBreaksBeforeTheImportUndoesEveryFileWritten) {
    const std::string wav = wavBytes(dir, 0.3);
    nlohmann::json sounds = nlohmann::json::array();
    std::vector<std::pair<std::string, std::string>> files;
    // Five custom sounds with one WAV each, so the sounds before c can be converted before c
    // fails.
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        sounds.push_back(manifestSound(std::string("custom:") + n, n, std::string("sounds/") + n + ".wav"));
        files.emplace_back(std::string("sounds/") + n + ".wav", wav);
    }
    const std::string path = archive(manifestJson("Set", DeciderSettings{}, sounds), files);

    // Both ways of breaking the third file run against a fresh preview, since a conversion removes
    // the work folder.
    for (const bool removeInstead : {false, true}) {
        const auto preview = previewOK(path);
        // The file is changed inside the preview's unpacked content, after the preview has already
        // checked it.
        const std::string third = preview.contentRoot + "/sounds/c.wav";
        if (removeInstead) {
            fs::remove(third);
        } else {
            testing::writeText(third, "no longer audio");
        }
        const auto result = SoundSetArchive::convertSounds(preview, store.directory());
        ASSERT_TRUE(std::holds_alternative<SoundSetImportError>(result));
        EXPECT_EQ(std::get<SoundSetImportError>(result), SoundSetImportError::importFailed());
        // Whatever was written for earlier sounds is removed, and nothing reaches the library or
        // the defaults.
        EXPECT_EQ(soundFileCount(), 0u);
        EXPECT_TRUE(noWorkFolderLeft());
        EXPECT_TRUE(store.library.sounds.empty());
        EXPECT_EQ(defaults.writeCount, 0);
    }
}

// The import's main-thread part runs through the event loop of the given context object.
// A full temporary folder or a full sounds folder is named, not blamed on the archive; nothing is
// left in either.
TEST_F(SoundSetArchiveImportTest, AFullFolderIsNamedAsTheCauseAndNothingStays) {
    const std::string wav = wavBytes(dir, 0.5);
    const std::string path = archive(manifestJson("Set", DeciderSettings{},
                                                  {manifestSound("custom:a", "a", "sounds/a.wav"),
                                                   manifestSound("custom:b", "b", "sounds/b.wav")}),
                                     {{"sounds/a.wav", wav}, {"sounds/b.wav", wav}});
    // A small tmpfs; the test is skipped where it cannot be mounted.
    testing::SmallFileSystem small(96);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Filling it leaves no room for a work folder.
    small.fill();
    ::setenv("TMPDIR", small.path().c_str(), 1);
    // With TMPDIR on the full tmpfs, the preview cannot make its work folder; it reports
    // folderFull and puts that folder's path in its message.
    const auto refused = SoundSetArchive::preview(path);
    ASSERT_TRUE(std::holds_alternative<SoundSetImportError>(refused));
    const SoundSetImportError error = std::get<SoundSetImportError>(refused);
    EXPECT_EQ(error.errorCase(), SoundSetImportError::Case::folderFull);
    EXPECT_EQ(error.message(), "フォルダ「" + small.path() + "」に空きがないため取り込めません。");
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    // TMPDIR is back on the private temporary folder, so the next preview fits; removing the
    // filler frees the tmpfs so a Sounds folder can be made before it is filled again.
    fs::remove(small / "filler");

    // The sounds folder full.
    const auto preview = previewOK(path);
    fs::create_directories(small / "Sounds");
    small.fill();
    // Converting into the full folder fails with folderFull and must leave neither partial sound
    // files nor a work folder.
    const auto result = SoundSetArchive::convertSounds(preview, small / "Sounds");
    ASSERT_TRUE(std::holds_alternative<SoundSetImportError>(result));
    EXPECT_EQ(std::get<SoundSetImportError>(result).errorCase(), SoundSetImportError::Case::folderFull);
    EXPECT_TRUE(fs::is_empty(small / "Sounds"));
    // Apart from the tmpfs mount point, anything in the private temporary folder is a leftover.
    for (const auto& e : fs::directory_iterator(tmp.path())) {
        if (e.path() != small.path())  // the mount point itself
            ADD_FAILURE() << "left behind: " << e.path();
    }
}

TEST_F(SoundSetArchiveImportTest, ImportFinishesOnTheContextThreadOrDeletesItsFilesWhenTheContextIsGone) {
    // QCoreApplication keeps references to argc and argv, so both must live as long as app, whose
    // event loop delivers the import's result.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto manifest =
        manifestJson("Set", settingsUsing("custom:a", "custom:a"),
                     nlohmann::json::array({manifestSound("custom:a", "A", "sounds/a.wav")}));
    const std::string path = archive(manifest, {{"sounds/a.wav", wavBytes(dir, 0.2)}});
    // The ceiling only catches a conversion that never ends.
    auto waitFor = [&](const std::function<bool()>& condition) {
        // A two-minute ceiling; processEvents runs the queued deliveries while the loop waits.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!condition() && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };

    {  // The context goes away while the conversion runs: no record, no file, no call.
        auto context = std::make_unique<QObject>();
        bool called = false;
        SoundSetArchive::importPreview(previewOK(path), store, context.get(),
                                       [&](SoundSetArchive::ImportResult) { called = true; });
        // Destroying the context while the conversion runs must stop the result from being
        // delivered, and the converted files are then deleted.
        context.reset();
        BackgroundWork::waitForDone();  // the conversion has ended, its result undelivered
        // Cleanup can still be under way after the background work ends, so the test waits until
        // the files and the work folder are gone.
        waitFor([&] { return noWorkFolderLeft() && soundFileCount() == 0; });
        // One more pass of the event loop gives any stray delivery the chance to run before called
        // is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(called);
        EXPECT_TRUE(noWorkFolderLeft());
        EXPECT_EQ(soundFileCount(), 0u);
        EXPECT_TRUE(store.library.sounds.empty());
    }
    {
        QObject context;
        std::optional<SoundSetArchive::ImportResult> result;
        // The context stays alive, so the result arrives through the event loop and the single
        // imported sound is in the library.
        SoundSetArchive::importPreview(previewOK(path), store, &context,
                                       [&](SoundSetArchive::ImportResult r) { result = std::move(r); });
        waitFor([&] { return result.has_value(); });
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(std::holds_alternative<SoundSet>(*result));
        ASSERT_EQ(store.library.sounds.size(), 1u);
        // englishSound was custom:a in the archive and now names the library's new id.
        EXPECT_EQ(std::get<SoundSet>(*result).settings().englishSound, store.library.sounds[0].id());
        EXPECT_EQ(soundFileCount(), 1u);
        EXPECT_TRUE(noWorkFolderLeft());
    }
}

TEST(SoundSetArchiveErrors, MessagesAreTheFixedTextsWithoutPathsButWithTheSoundName) {
    // Each error's text is fixed: neither the file path in tooLarge nor the version number
    // appears, and a sound name is inserted as is, even when it holds %@.
    const std::pair<SoundSetImportError, std::string> cases[] = {
        {SoundSetImportError::rejected(ArchiveRejection::tooLarge("sounds/secret-path.wav")),
         "大きすぎるファイルが入っているため取り込めません（音は 1 個 10 MB まで）。"},
        {SoundSetImportError::rejected(ArchiveRejection::unsupportedFormatVersion(7)),
         "このバージョンでは読めない形式のため取り込めません。"},
        {SoundSetImportError::rejected(ArchiveRejection::totalTooLarge()),
         "全体が大きすぎるため取り込めません（合計 100 MB まで）。"},
        {SoundSetImportError::unreadableSound("Kick %@ 1"),
         "音のファイル「Kick %@ 1」を読めないため取り込めません。"},
        {SoundSetImportError::importFailed(), "音の取り込みに失敗したため、何も取り込みませんでした。"},
        {SoundSetImportError::fromReadError(ArchiveReadError::workDirectoryFailed()),
         "音の取り込みに失敗したため、何も取り込みませんでした。"},
        {SoundSetImportError::fromReadError(ArchiveReadError::contentMismatch()),
         "中身が一覧と食い違っているため取り込めません。"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.message(), text);
    // The export error names the missing sound, and a platform file error's text passes through
    // unchanged.
    EXPECT_EQ(SoundSetExportError::soundFileMissing("Snare").errorDescription(),
              "音「Snare」のファイルが見つかりません。");
    EXPECT_EQ(exportFailureDescription(PlatformFileError{"No such file or directory"}),
              "No such file or directory");
}

TEST(SoundSetArchiveIds, RemappingKeepsBuiltInIdsMapsCarriedOnesAndEmptiesTheRest) {
    // The map also has an entry for the built-in click, but only custom:old is looked up through
    // it here.
    const std::map<std::string, std::string> map{{"custom:old", "custom:new"}, {"click", "custom:shadow"}};
    const std::set<std::string> builtIns{"click", "pop"};
    // A carried custom id maps to its new id, a built-in id missing from the map is kept, and an
    // unknown custom id or non-sound text becomes empty.
    EXPECT_EQ(SoundSetArchive::remappedSoundID("custom:old", map, builtIns), "custom:new");
    EXPECT_EQ(SoundSetArchive::remappedSoundID("pop", map, builtIns), "pop");
    EXPECT_EQ(SoundSetArchive::remappedSoundID("custom:unknown", map, builtIns), "");
    EXPECT_EQ(SoundSetArchive::remappedSoundID("not-a-sound", map, builtIns), "");
}

}  // namespace
}  // namespace tappino
