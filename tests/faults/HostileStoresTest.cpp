#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/library/SoundSetStore.h"
#include "core/SystemRandomSource.h"
#include "ui/entry/AppDelegate.h"

#include <sys/stat.h>

#include <filesystem>

namespace tappino::test {
namespace {

namespace fs = std::filesystem;

// Stores a hostile or broken hand filled: the start neither hangs nor takes more than it bounds,
// and keeps what is good. FIFOs stand where the sounds folder and a sound file should be.
class HostileStoresTest : public ArchiveFixture {};

TEST_F(HostileStoresTest, AStartBoundsWhatItReadsAndNeverOpensAFifo) {
    const std::string id = "0a1b2c3d-0000-4000-8000-00000000000a";
    nlohmann::json sounds = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        sounds.push_back({{"id", "custom:" + id},
                          {"name", std::string(1'000'000, 'n')},
                          {"fileName", id + ".caf"},
                          {"gain", 1.0},
                          {"duration", 0.2},
                          {"pitch", 0}});
    }
    defaults.setData("customSounds", nlohmann::json{{"sounds", sounds}}.dump());
    nlohmann::json sets = nlohmann::json::array();
    SystemRandomSource random;
    for (int i = 0; i < 100'000; ++i)
        sets.push_back({{"id", Uuid::random(random).upperText()},
                        {"name", "s"},
                        {"settings", nlohmann::json::object()}});
    defaults.setData("soundSets", sets.dump());
    const std::string soundsFolder = folder.path().toStdString();
    fs::remove_all(soundsFolder);
    fs::create_directories(soundsFolder);
    ASSERT_EQ(::mkfifo((soundsFolder + "/" + id + ".caf").c_str(), 0600), 0);

    ScriptedDialogs dialogs;
    {
        make();
        AppDelegate delegate({.model = *model,
                              .dialogs = dialogs,
                              .quit = [] {},
                              .makeWelcomeWindow = nullptr,
                              .makeSettingsWindow = nullptr});
        delegate.start();
        EXPECT_EQ(model->sounds().list().size(), 1u);
        EXPECT_EQ(model->sounds().list()[0].name().size(), CustomSoundStore::maxNameCharacters);
        EXPECT_TRUE(player.customSounds.empty());  // the FIFO is never handed to the player
        EXPECT_EQ(AppModelTestAccess::setStore(*model).userSets().size(), SoundSetStore::maxRecords);
        EXPECT_TRUE(fs::exists(soundsFolder + "/" + id + ".caf"));  // not a regular file: left alone
    }
    // The sounds folder itself a FIFO.
    model.reset();
    fs::remove_all(soundsFolder);
    ASSERT_EQ(::mkfifo(soundsFolder.c_str(), 0600), 0);
    {
        make();
        AppDelegate again({.model = *model,
                           .dialogs = dialogs,
                           .quit = [] {},
                           .makeWelcomeWindow = nullptr,
                           .makeSettingsWindow = nullptr});
        again.start();
        EXPECT_TRUE(player.customSounds.empty());
    }
    model.reset();
    fs::remove(soundsFolder);
    fs::create_directories(soundsFolder);
}

// Each hostile store a hand or a bug could leave: the start neither hangs nor loads it wrongly, keeps
// what is good, tells the user once what it left out, and writes nothing over the stored records
// until the user changes that store; that first write keeps the file's old form as a backup.
TEST_F(HostileStoresTest, EachHostileStoreStartsBoundedSaysWhatWasLeftOutAndKeepsABackup) {
    const auto sound = [](int i, std::size_t nameLength = 1) {
        char id[40];
        std::snprintf(id, sizeof id, "0a1b2c3d-0000-4000-8000-%012d", i);
        return nlohmann::json{{"id", std::string("custom:") + id},
                              {"name", std::string(nameLength, 'n')},
                              {"fileName", std::string(id) + ".caf"},
                              {"gain", 1.0},
                              {"duration", 0.2},
                              {"pitch", 0}};
    };
    const auto soundsOf = [](nlohmann::json records) {
        return nlohmann::json{{"sounds", std::move(records)}}.dump();
    };
    const auto manySounds = [&](int count) {
        nlohmann::json records = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            records.push_back(sound(i));
        return soundsOf(records);
    };
    const auto manySets = [](int count) {
        nlohmann::json sets = nlohmann::json::array();
        SystemRandomSource random;
        for (int i = 0; i < count; ++i)
            sets.push_back({{"id", Uuid::random(random).upperText()},
                            {"name", "s"},
                            {"settings", nlohmann::json::object()}});
        return sets.dump();
    };
    struct Case {
        std::string name;
        std::string key;  // the store's key, empty for none
        std::string stored;
        bool soundsFolderIsFifo;
        std::size_t sounds;
        std::size_t sets;
        std::vector<QString> told;  // the lines the user is told; none: no alert
    };
    const std::vector<Case> cases{
        {"a sounds folder that is a FIFO",
         CustomSoundStore::defaultsKey,
         soundsOf({sound(1)}),
         true,
         1,
         0,
         {}},
        {"100,000 custom-sound records",
         CustomSoundStore::defaultsKey,
         manySounds(100'000),
         false,
         CustomSoundStore::maxRecords,
         0,
         {QStringLiteral("自分の音 98000 件を読み込めませんでした")}},
        {"a 10 MB name",
         CustomSoundStore::defaultsKey,
         soundsOf({sound(1, 10'000'000)}),
         false,
         1,
         0,
         {QStringLiteral("自分の音の名前 1 件を先頭 200 文字に短くしました")}},
        {"100,000 saved sets",
         SoundSetStore::defaultsKey,
         manySets(100'000),
         false,
         0,
         SoundSetStore::maxRecords,
         {QStringLiteral("保存したセット 99000 件を読み込めませんでした")}},
        {"duplicate custom-sound ids",
         CustomSoundStore::defaultsKey,
         soundsOf({sound(1), sound(1), sound(2), sound(1)}),
         false,
         2,
         0,
         {QStringLiteral("自分の音 2 件を読み込めませんでした")}},
    };
    const std::string soundsFolder = folder.path().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.reset();
        defaults.values.clear();
        defaults.backups.clear();
        defaults.setData(c.key, c.stored);
        fs::remove_all(soundsFolder);
        if (c.soundsFolderIsFifo)
            ASSERT_EQ(::mkfifo(soundsFolder.c_str(), 0600), 0);
        else
            fs::create_directories(soundsFolder);
        ScriptedDialogs dialogs;
        make();
        auto delegate = std::make_unique<AppDelegate>(AppDelegate::Parts{.model = *model,
                                                                         .dialogs = dialogs,
                                                                         .quit = [] {},
                                                                         .makeWelcomeWindow = nullptr,
                                                                         .makeSettingsWindow = nullptr});
        delegate->start();
        QCoreApplication::processEvents();
        EXPECT_EQ(model->sounds().list().size(), c.sounds);
        EXPECT_EQ(AppModelTestAccess::setStore(*model).userSets().size(), c.sets);
        if (c.soundsFolderIsFifo) {
            EXPECT_TRUE(player.customSounds.empty());  // nothing is ever opened inside a FIFO
        }
        for (const auto& s : model->sounds().list()) {
            EXPECT_LE(s.name().size(), CustomSoundStore::maxNameCharacters);
        }
        if (c.told.empty()) {
            EXPECT_TRUE(dialogs.alerts.empty());
        } else {
            ASSERT_EQ(dialogs.alerts.size(), 1u);
            EXPECT_EQ(dialogs.alerts[0].message,
                      QStringLiteral("保存されていた内容の一部を読み込めませんでした"));
            for (const QString& line : c.told) {
                EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(line))
                    << dialogs.alerts[0].informativeText.toStdString();
            }
        }
        // Nothing is written over the stored records at the start, nor by a change to another store;
        // the first write of any kind keeps the backup the alert promised.
        EXPECT_EQ(defaults.data(c.key), c.stored);
        DeciderSettings changed = model->settings().current();
        changed.englishVolume = 0.25;
        model->settings().set(changed);
        model->settings().flush();
        EXPECT_EQ(defaults.data(c.key), c.stored);
        const bool trimmed = !c.told.empty();
        ASSERT_EQ(defaults.backups.size(), trimmed ? 1u : 0u);
        if (trimmed) {
            EXPECT_EQ(defaults.backups[0].at(c.key).toByteArray().toStdString(), c.stored);
        }
        // A change to the store itself writes the bounded records, with no second backup.
        if (c.key == CustomSoundStore::defaultsKey && !model->sounds().list().empty())
            model->sounds().remove(model->sounds().list().front().id());
        else
            AppModelTestAccess::setStore(*model).remove(
                AppModelTestAccess::setStore(*model).userSets().front().id());
        EXPECT_EQ(defaults.backups.size(), trimmed ? 1u : 0u);
        EXPECT_NE(defaults.data(c.key), c.stored);
        AppModelTestAccess::soundStore(*model).save();
        AppModelTestAccess::setStore(*model).save();
        EXPECT_EQ(defaults.backups.size(), trimmed ? 1u : 0u);  // once
        delegate.reset();
        model.reset();
        fs::remove_all(soundsFolder);
        fs::create_directories(soundsFolder);
    }
}

}  // namespace
}  // namespace tappino::test
