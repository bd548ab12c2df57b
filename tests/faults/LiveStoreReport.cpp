#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundSetStore.h"
#include "app/model/SettingsPart.h"
#include "app/model/StoredSettings.h"
#include "app/platform/linux/QSettingsDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace tappino {
namespace {

namespace fs = std::filesystem;

// The stores of the program's own folders (from XDG_CONFIG_HOME and XDG_DATA_HOME) as the next start
// reads them, printed one fact a line for the live scripts:
//   sounds N / unlisted N / missing N / temporaries N / set NAME (one line each) / englishVolume V
TEST(LiveStoreReport, Print) {
    if (!std::getenv("TAPPINO_STORE_REPORT"))
        GTEST_SKIP() << "only run by the live scripts";
    QSettingsDefaults defaults(QSettingsDefaults::standardFilePath());
    const CustomSoundStore sounds(defaults);
    const SoundSetStore sets(defaults);
    int unlisted = 0;
    int missing = 0;
    int temporaries = 0;
    std::error_code ec;
    for (fs::directory_iterator it(sounds.directory(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        unlisted += std::none_of(sounds.library.sounds.begin(), sounds.library.sounds.end(),
                                 [&](const CustomSound& s) { return s.fileName() == name; })
                        ? 1
                        : 0;
    }
    for (const auto& sound : sounds.library.sounds)
        missing += sounds.fileURL(sound) && fs::is_regular_file(*sounds.fileURL(sound)) ? 0 : 1;
    const std::string config = folderOf(QSettingsDefaults::standardFilePath().toStdString());
    for (fs::directory_iterator it(config, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        temporaries += isTemporaryName(it->path().filename().string()) ? 1 : 0;
    std::printf("readCleanly %d\nsounds %zu\nunlisted %d\nmissing %d\ntemporaries %d\n",
                defaults.readCleanly() ? 1 : 0, sounds.library.sounds.size(), unlisted, missing, temporaries);
    for (const auto& set : sets.userSets())
        std::printf("set %s\n", set.name().c_str());
    if (const auto stored = defaults.data(SettingsPart::storeKey)) {
        if (const auto settings = StoredSettings::decode(*stored))
            std::printf("englishVolume %.2f\n", settings->englishVolume);
    }
}

// Settings for the live scripts that type: every key sounds and both modes walk a scale, so that a
// key reads the scale tables.
TEST(LiveStoreReport, SeedScaleSettings) {
    if (!std::getenv("TAPPINO_STORE_REPORT"))
        GTEST_SKIP() << "only run by the live scripts";
    DeciderSettings settings;
    settings.playMode = PlayMode::always;
    settings.japanesePlayMode = PlayMode::always;
    settings.englishScale = ScaleSettings::make(true, ScaleKind::major, 0, 2, ScaleMotion::keyPosition);
    settings.japaneseScale = ScaleSettings::make(true, ScaleKind::miyakobushi, 4, 1, ScaleMotion::upDown);
    QSettingsDefaults defaults(QSettingsDefaults::standardFilePath());
    ASSERT_TRUE(defaults.setData(SettingsPart::storeKey, StoredSettings::encode(settings).value()));
}

}  // namespace
}  // namespace tappino
