#include "app/library/CustomSoundStore.h"

#include "LibraryTestSupport.h"
#include "app/library/SoundImporter.h"
#include "support/FakeDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>

namespace tappino {
namespace {

namespace fs = std::filesystem;
using testing::sine;
using testing::TempDir;
using testing::writeText;
using testing::writeWav;

CustomSound sound(const std::string& uuidText, const std::string& fileName) {
    return CustomSound::make(CustomSound::makeID(*Uuid::parse(uuidText)), "s", fileName, 1.0, 0.5, 0);
}

constexpr const char* uuidA = "0a1b2c3d-0000-4000-8000-00000000000a";
constexpr const char* uuidB = "0a1b2c3d-0000-4000-8000-00000000000b";

TEST(CustomSoundStore, StartsEmptyFromNothingOrJunkAndTheNextSaveReplacesIt) {
    for (const QVariant& stored :
         {QVariant(), QVariant(QByteArray("not json")), QVariant(QByteArray("[1,2]")), QVariant(true)}) {
        FakeDefaults defaults;
        if (stored.isValid())
            defaults.values["customSounds"] = stored;
        CustomSoundStore store(defaults, "/nowhere");
        EXPECT_TRUE(store.library.sounds.empty());
        EXPECT_EQ(defaults.writeCount, 0);
        store.library.upsert(sound(uuidA, std::string(uuidA) + ".caf"));
        store.save();
        CustomSoundStore reread(defaults, "/nowhere");
        EXPECT_EQ(reread.library, store.library);
    }
}

TEST(CustomSoundStore, FileLocationsNeverLeaveTheFolder) {
    FakeDefaults defaults;
    CustomSoundStore store(defaults, "/data/Tappino/Sounds/");
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {std::string(uuidA) + ".caf", "/data/Tappino/Sounds/" + std::string(uuidA) + ".caf"},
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
    store.library.upsert(sound(uuidB, "../" + fs::path(dir.path()).filename().string() + "/outside.caf"));
    store.save();
    const int writes = defaults.writeCount;

    store.remove("custom:ffffffff-0000-4000-8000-000000000000");
    EXPECT_EQ(defaults.writeCount, writes);

    store.remove(CustomSound::makeID(*Uuid::parse(uuidA)));
    EXPECT_FALSE(fs::exists(dir / fileA));
    store.remove(CustomSound::makeID(*Uuid::parse(uuidB)));
    EXPECT_TRUE(fs::exists(dir / "outside.caf"));  // its name failed the guard: no file is touched
    EXPECT_TRUE(store.library.sounds.empty());
    EXPECT_EQ(defaults.writeCount, writes + 2);
    EXPECT_TRUE(CustomSoundStore(defaults, dir.path()).library.sounds.empty());
}

TEST(CustomSoundStore, ASharedFileStaysWhileAnotherRecordUsesIt) {
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store(defaults, dir.path());
    writeText(dir / "shared.caf", "x");
    store.library.sounds = {sound(uuidA, "shared.caf"), sound(uuidB, "shared.caf")};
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
    writeWav(dir / "short.wav", sine(4410, 44100, 440.0), 44100, 1);
    writeWav(dir / "long.wav", std::vector<float>(3 * 44100, 0.1f), 44100, 1);
    writeText(dir / "notes.txt", "x");

    int argc = 0;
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
    EXPECT_EQ(result->added[0].id(), "custom:" + fs::path(result->added[0].fileName()).stem().string());
    EXPECT_EQ(result->trimmed, (std::vector<std::string>{"long"}));
    ASSERT_EQ(result->skipped.size(), 1u);
    EXPECT_EQ(result->skipped[0].file, "notes.txt");
    for (const auto& s : result->added)
        EXPECT_TRUE(fs::exists(*store.fileURL(s)));
    EXPECT_EQ(CustomSoundStore(defaults, dir / "Sounds").library, store.library);

    // Nothing converted: nothing saved.
    const int writes = defaults.writeCount;
    const auto none = SoundImporter::addToLibrary({}, {{"x.txt", SoundImporter::unsupportedReason()}}, store);
    EXPECT_TRUE(none.added.empty());
    EXPECT_EQ(defaults.writeCount, writes);
}

}  // namespace
}  // namespace tappino
