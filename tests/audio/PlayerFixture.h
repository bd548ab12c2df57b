#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/system/BackgroundWork.h"
#include "audio/LogCapture.h"
#include "audio/RecordingOutput.h"
#include "audio/SoundFixtures.h"
#include "core/SeededRandomSource.h"
#include "support/FakeScheduler.h"

namespace tappino {

// A Qt application for a fixture that needs the event queue (queued calls from other threads).
struct TestApplication {
    int argc = 1;
    char name[8] = "tests";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
};

// A custom sound with the given id and gain, read from path.
inline std::pair<CustomSound, std::string> customSound(const std::string& id, double gain,
                                                       const std::string& path) {
    return {CustomSound::make(id, "sound", "sound.caf", gain, 0.1, 0), path};
}

// A player over a small catalog of fixture takes, a recording output and virtual time.
//   click: one take, 100 frames at 0.5
//   thock: three takes at 0.1, 0.2 and 0.3, 8 frames each; take 2 has no file
//   gone:  one take written as 16-bit PCM, which the player refuses
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        writeSoundFile(path("click.wav"), std::vector<float>(100, 0.5f));
        writeSoundFile(path("thock-1.wav"), std::vector<float>(8, 0.1f));
        writeSoundFile(path("thock-3.wav"), std::vector<float>(8, 0.3f));
        writeSoundFile(path("gone.wav"), std::vector<float>(8, 0.5f), 44100,
                       SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        m_catalog = {BuiltInSound("click", "カチッ", SoundCategory::typing, 1),
                     BuiltInSound("thock", "thock", SoundCategory::typing, 3),
                     BuiltInSound("gone", "gone", SoundCategory::typing, 1)};
    }

    std::unique_ptr<ClickPlayer> makePlayer(bool startAtOnce = true) {
        ClickPlayer::Parts parts;
        parts.startAtOnce = startAtOnce;
        parts.soundsFolder = m_dir.path().toStdString();
        parts.catalog = &m_catalog;
        parts.output = std::make_unique<RecordingOutput>(m_output);
        parts.random = std::make_unique<SeededRandomSource>(7);
        parts.scheduler = &m_scheduler;
        return std::make_unique<ClickPlayer>(std::move(parts));
    }

    // Hands the library to the player, every sound of it in use, and lets the background reads finish
    // and arrive (the fixture needs a TestApplication).
    static void updateAndDecode(ClickPlayer& player,
                                const std::vector<std::pair<CustomSound, std::string>>& sounds) {
        std::set<std::string> ids;
        for (const auto& sound : sounds)
            ids.insert(sound.first.id());
        player.useCustomSounds(ids);
        player.updateCustomSounds(sounds);
        deliverDecodes();
    }
    static void deliverDecodes() {
        BackgroundWork::waitForDone();
        QCoreApplication::processEvents();
    }

    std::string path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // The level of a sound that plays alone: the rendered sample at frame `at`.
    float levelAt(std::size_t at, std::size_t frames = 512) { return m_output->render(frames)[at]; }

    static std::size_t soundingLength(const std::vector<float>& out) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i]) > 1e-6f)
                length = i + 1;
        return length;
    }

    QTemporaryDir m_dir;
    std::vector<BuiltInSound> m_catalog;
    std::shared_ptr<RecordingOutput::State> m_output = std::make_shared<RecordingOutput::State>();
    FakeScheduler m_scheduler;
    LogCapture m_log{"ClickPlayer"};
};

}  // namespace tappino
