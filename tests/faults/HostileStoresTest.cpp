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

}  // namespace
}  // namespace tappino::test
