/*
 * Tests CustomSoundStore, which keeps the custom sound library as JSON under the customSounds key
 * of a Defaults store and the sound files in a folder. It also tests SoundImporter, which converts
 * audio files and adds them to that store. FakeDefaults counts writes, so tests can tell whether a
 * save happened, and failWrites makes saves fail. The cases cover tolerant and bounded loading,
 * file locations that stay inside the folder, removal that saves before deleting files, and an
 * import whose files reach the disk before the store lists them.
 */
#include "app/library/CustomSoundStore.h"

#include "LibraryTestSupport.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundImporter.h"
#include "core/SystemRandomSource.h"
#include "support/FakeDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <sys/stat.h>

#include <filesystem>
#include <mutex>

namespace tappino {
namespace {

namespace fs = std::filesystem;
using testing::sine;
using testing::TempDir;
using testing::writeText;
using testing::writeWav;

// The id comes from the UUID text and the file name is taken as given, so tests can point a record
// at any name, including bad ones.
CustomSound sound(const std::string& uuidText, const std::string& fileName) {
    return CustomSound::make(CustomSound::makeID(*Uuid::parse(uuidText)), "s", fileName, 1.0, 0.5, 0);
}

constexpr const char* uuidA = "0a1b2c3d-0000-4000-8000-00000000000a";
constexpr const char* uuidB = "0a1b2c3d-0000-4000-8000-00000000000b";
constexpr const char* uuidC = "0a1b2c3d-0000-4000-8000-00000000000c";

TEST(CustomSoundStore, StartsEmptyFromNothingOrJunkAndTheNextSaveReplacesIt) {
    // No stored value, text that is not JSON, a JSON array and a non-text value each load as an
    // empty library, with nothing written back.
    for (const QVariant& stored :
         {QVariant(), QVariant(QByteArray("not json")), QVariant(QByteArray("[1,2]")), QVariant(true)}) {
        FakeDefaults defaults;
        if (stored.isValid())
            defaults.values["customSounds"] = stored;
        CustomSoundStore store(defaults, "/nowhere");
        EXPECT_TRUE(store.library.sounds.empty());
        EXPECT_EQ(defaults.writeCount, 0);
        // The first save then overwrites the bad value, and a fresh store reads back an equal
        // library.
        store.library.upsert(sound(uuidA, std::string(uuidA) + ".caf"));
        store.save();
        CustomSoundStore reread(defaults, "/nowhere");
        EXPECT_EQ(reread.library, store.library);
    }
}

// Only a regular file inside the folder is handed out: never a name that leads elsewhere, nor a
// FIFO or a folder named like a sound, which would hang or fail whoever opens it.
TEST(CustomSoundStore, FileLocationsNeverLeaveTheFolderAndAreRegularFiles) {
    TempDir dir;
    const std::string folder = dir / "Sounds";
    fs::create_directories(folder);
    writeText(folder + "/" + uuidA + ".caf", "a");
    writeText(dir / "x.caf", "outside");
    ASSERT_EQ(::mkfifo((folder + "/" + uuidB + ".caf").c_str(), 0600), 0);
    // B is a FIFO and C a folder, each named like a sound file. The x.caf outside the folder is
    // what the relative names try to reach.
    fs::create_directories(folder + "/" + uuidC + ".caf");
    FakeDefaults defaults;
    // The folder is given with a trailing slash, yet the expected path for A still has a single
    // slash before the file name.
    CustomSoundStore store(defaults, folder + "/");
    // Only the plain regular file resolves. Empty and dot names, subpaths, a trailing slash and
    // absolute paths all give nullopt.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {std::string(uuidA) + ".caf", folder + "/" + std::string(uuidA) + ".caf"},
        {std::string(uuidB) + ".caf", std::nullopt},
        {std::string(uuidC) + ".caf", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"Sounds/x.caf", std::nullopt},
        {"../x.caf", std::nullopt},
        {"x.caf/", std::nullopt},
        {"/etc/passwd", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(store.fileURL(sound(uuidA, name)), expected) << name;
    }
}

TEST(CustomSoundStore, RemoveDeletesTheRecordAndItsFileOnly) {
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store(defaults, dir.path());
    const std::string fileA = std::string(uuidA) + ".caf";
    writeText(dir / fileA, "a");
    writeText(dir / "outside.caf", "keep");
    store.library.upsert(sound(uuidA, fileA));
    // B's file name climbs out of the folder and back in through the folder's own name, so it
    // would land on the real outside.caf.
    store.library.upsert(sound(uuidB, "../" + fs::path(dir.path()).filename().string() + "/outside.caf"));
    store.save();
    const int writes = defaults.writeCount;

    // Removing an id that is not in the library changes nothing and writes nothing.
    store.remove("custom:ffffffff-0000-4000-8000-000000000000");
    EXPECT_EQ(defaults.writeCount, writes);

    store.remove(CustomSound::makeID(*Uuid::parse(uuidA)));
    EXPECT_FALSE(fs::exists(dir / fileA));
    store.remove(CustomSound::makeID(*Uuid::parse(uuidB)));
    EXPECT_TRUE(fs::exists(dir / "outside.caf"));  // its name failed the guard: no file is touched
    EXPECT_TRUE(store.library.sounds.empty());
    // Each real removal saves once, even the one whose file was left untouched.
    EXPECT_EQ(defaults.writeCount, writes + 2);
    EXPECT_TRUE(CustomSoundStore(defaults, dir.path()).library.sounds.empty());
}

TEST(CustomSoundStore, ASharedFileStaysWhileAnotherRecordUsesIt) {
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store(defaults, dir.path());
    writeText(dir / "shared.caf", "x");
    store.library.sounds = {sound(uuidA, "shared.caf"), sound(uuidB, "shared.caf")};
    // The file stays while B still lists it and is deleted along with the last record that uses
    // it.
    store.remove(CustomSound::makeID(*Uuid::parse(uuidA)));
    EXPECT_TRUE(fs::exists(dir / "shared.caf"));
    store.remove(CustomSound::makeID(*Uuid::parse(uuidB)));
    EXPECT_FALSE(fs::exists(dir / "shared.caf"));
}

TEST(CustomSoundStore, DefaultFolderIsTappinoSoundsInTheDataFolder) {
    const std::string dir = CustomSoundStore::defaultDirectory();
    EXPECT_EQ(fs::path(dir).filename(), "Sounds");
    EXPECT_EQ(fs::path(dir).parent_path().filename(), "Tappino");
}

TEST(SoundImporterLibrary, ImportedSoundsAreAddedSavedAndReported) {
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store(defaults, dir / "Sounds");
    // 4410 samples at 44100 Hz is a tenth of a second. The long file is three seconds at a
    // constant level, and the importer reports it as trimmed.
    writeWav(dir / "short.wav", sine(4410, 44100, 440.0), 44100, 1);
    writeWav(dir / "long.wav", std::vector<float>(3 * 44100, 0.1f), 44100, 1);
    writeText(dir / "notes.txt", "x");

    int argc = 0;
    // importFiles reports through a callback on the event loop, so the test runs the loop and
    // quits it from the callback.
    QCoreApplication app(argc, nullptr);
    std::optional<SoundImporter::ImportResult> result;
    SoundImporter::importFiles({dir / "short.wav", dir / "long.wav", dir / "notes.txt"}, store, &app,
                               [&](SoundImporter::ImportResult r) {
                                   result = std::move(r);
                                   app.quit();
                               });
    app.exec();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->added.size(), 2u);
    EXPECT_EQ(result->added[0].name(), "short");
    EXPECT_EQ(result->added[0].gain(), 1.0);
    EXPECT_EQ(result->added[0].pitch(), 0);
    // The id is custom: followed by the stem of the stored file name.
    EXPECT_EQ(result->added[0].id(), "custom:" + fs::path(result->added[0].fileName()).stem().string());
    EXPECT_EQ(result->trimmed, (std::vector<std::string>{"long"}));
    ASSERT_EQ(result->skipped.size(), 1u);
    EXPECT_EQ(result->skipped[0].file, "notes.txt");
    for (const auto& s : result->added)
        EXPECT_TRUE(fs::exists(*store.fileURL(s)));
    EXPECT_EQ(CustomSoundStore(defaults, dir / "Sounds").library, store.library);

    // Nothing converted: nothing saved.
    const int writes = defaults.writeCount;
    // With nothing converted and one skipped file, the library is not saved.
    const auto none = SoundImporter::addToLibrary({}, {{"x.txt", SoundImporter::unsupportedReason()}}, store);
    EXPECT_TRUE(none.added.empty());
    EXPECT_EQ(defaults.writeCount, writes);
}

// A store that a hostile or broken file filled: bounded in records and name length, each id once,
// the rest kept in order.
TEST(CustomSoundStore, AHostileStoreIsReadBoundedWithoutRepeatedIds) {
    nlohmann::json sounds = nlohmann::json::array();
    const auto record = [](const std::string& uuid, const std::string& name) {
        return nlohmann::json{{"id", "custom:" + uuid},    {"name", name},
                              {"fileName", uuid + ".caf"}, {"gain", 1.0},
                              {"duration", 0.5},           {"pitch", 0}};
    };
    sounds.push_back(record(uuidA, "first"));
    sounds.push_back(record(uuidA, "again"));
    // A ten-million-character name is kept, but cut to maxNameCharacters.
    sounds.push_back(record(uuidB, std::string(10'000'000, 'n')));
    SystemRandomSource random;
    // With the repeated A removed there are maxRecords + 502 distinct records. Keeping maxRecords
    // drops 502 of them, and the repeat makes 503.
    for (std::size_t i = 0; i < CustomSoundStore::maxRecords + 500; ++i)
        sounds.push_back(record(Uuid::random(random).lowerText(), "many"));
    FakeDefaults defaults;
    defaults.values["customSounds"] = QByteArray::fromStdString(nlohmann::json{{"sounds", sounds}}.dump());
    CustomSoundStore store(defaults, "/nowhere");
    ASSERT_EQ(store.library.sounds.size(), CustomSoundStore::maxRecords);
    EXPECT_EQ(store.droppedRecords(), 503u);  // the repeated id and all past the limit
    EXPECT_EQ(store.library.sounds[0].name(), "first");
    EXPECT_EQ(store.library.sounds[1].name(), std::string(CustomSoundStore::maxNameCharacters, 'n'));
    // Dropping and shortening records still counts as a clean read.
    EXPECT_TRUE(store.readCleanly());
}

// The sound goes from the saved library first: when that save fails, its file stays, so that no
// start can find the library listing a sound without its file.
TEST(CustomSoundStore, ADeletionThatCannotBeSavedKeepsTheFile) {
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store(defaults, dir.path());
    const std::string fileA = std::string(uuidA) + ".caf";
    writeText(dir / fileA, "a");
    store.library.upsert(sound(uuidA, fileA));
    ASSERT_TRUE(store.save());
    // From here on every write to the defaults fails, so remove cannot save.
    defaults.failWrites = true;
    store.remove(CustomSound::makeID(*Uuid::parse(uuidA)));
    EXPECT_TRUE(fs::exists(dir / fileA));
    // A new store still lists the sound, which matches its file still being on disk.
    EXPECT_EQ(CustomSoundStore(defaults, dir.path()).library.sounds.size(), 1u);
}

// The order of an import's writes: every sound file, and its folder, on the disk before the store
// that lists them is written.
TEST(SoundImporterLibrary, SoundFilesReachTheDiskBeforeTheStoreThatListsThem) {
    // Wraps FakeDefaults and writes each setValue as "store <key>" into the same log as the step
    // observer, so store writes and file steps share one order.
    class RecordingDefaults final : public Defaults {
      public:
        explicit RecordingDefaults(std::vector<std::string>& log) : m_log(log) {}
        QVariant value(std::string_view key) const override { return m_inner.value(key); }
        bool setValue(std::string_view key, const QVariant& v) override {
            m_log.push_back("store " + std::string(key));
            return m_inner.setValue(key, v);
        }
        bool remove(std::string_view key) override { return m_inner.remove(key); }
        bool contains(std::string_view key) const override { return m_inner.contains(key); }

      private:
        std::vector<std::string>& m_log;
        FakeDefaults m_inner;
    };
    TempDir dir;
    std::vector<std::string> log;
    std::mutex logMutex;
    // Records every step name the library code reports. It is reset with nullptr before the log is
    // compared.
    setStepObserver([&](std::string_view step) {
        const std::lock_guard lock(logMutex);
        log.emplace_back(step);
    });
    RecordingDefaults defaults(log);
    CustomSoundStore store(defaults, dir / "Sounds");
    writeWav(dir / "a.wav", sine(4410, 44100, 440.0), 44100, 1);
    writeWav(dir / "b.wav", sine(4410, 44100, 660.0), 44100, 1);
    // convert writes the files into the store's folder, and addToLibrary then adds the records and
    // saves.
    auto batch = SoundImporter::convert({dir / "a.wav", dir / "b.wav"}, store.directory());
    SoundImporter::addToLibrary(batch.converted, {}, store);
    setStepObserver(nullptr);
    // Each file is written and then put in place, both files come before import.beforeStore, and
    // the store write comes last.
    EXPECT_EQ(log,
              (std::vector<std::string>{"soundFile.written", "soundFile.inPlace", "soundFile.written",
                                        "soundFile.inPlace", "import.beforeStore", "store customSounds"}));
    // Nothing but the finished files: no temporary names left.
    EXPECT_EQ(std::distance(fs::directory_iterator(store.directory()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace tappino
