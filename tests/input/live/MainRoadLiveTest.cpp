// Run by run-mainroad.sh: under Xvfb with a real IBus daemon and SDL writing its output to a file,
// keys typed through XTest travel the whole road to the sound and the written audio is checked.
#include "app/audio/ClickPlayer.h"
#include "app/platform/linux/InputSourceWatcher.h"
#include "app/platform/linux/KeyTap.h"
#include "app/system/QtScheduler.h"
#include "core/InputSourceOverrides.h"
#include "core/Notice.h"
#include "core/SoundDecider.h"
#include "core/SystemRandomSource.h"

#include "input/InputTestSupport.h"
#include "input/live/Typist.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace tappino {
namespace {

// The road of one key press as the application model runs it: classify, read the input source now,
// follow its mode, decide, pass the notice, play.
class MainRoad {
  public:
    MainRoad() : m_decider(SoundDecider::make(DeciderSettings{}, SystemRandomSource{})) {
        m_player = ClickPlayer::make(m_scheduler);
        m_tap.setOnKeyDown([this](std::uint16_t code, KeyModifiers mods, bool repeat, double time) {
            handleKeyDown(code, mods, repeat, time);
        });
        m_watcher.start();
    }

    bool start() { return m_tap.start(); }
    std::vector<std::string> played;
    std::size_t keyDowns = 0;
    InputSourceWatcher& watcher() { return m_watcher; }
    const ClickPlayer& player() const { return *m_player; }

  private:
    void handleKeyDown(std::uint16_t code, KeyModifiers mods, bool repeat, double time) {
        ++keyDowns;
        const KeyKind kind = KeyKind::make(code, mods, repeat);
        if (kind.isIgnored())
            return;
        const InputMode mode = m_overrides.modeForSourceID(m_watcher.current().id);
        if (mode != m_mode) {
            m_mode = mode;
            m_decider.updateMode(mode, KeyTap::now());
        }
        const bool shiftedLetter = mods.contains(KeyModifiers::shift) && KeyKind::isLetterKey(code);
        auto playback = m_decider.decide(kind, code, shiftedLetter, mode, time);
        const NoticeDecision notice = Notice::decide(std::move(playback), m_decider.settings());
        if (!notice.sound)
            return;
        m_player->play(notice.sound->sound, notice.sound->volume, notice.sound->pitch);
        played.push_back(notice.sound->sound);
        for (const Playback& layer : notice.sound->layered) {
            m_player->play(layer.sound, layer.volume, layer.pitch);
            played.push_back(layer.sound);
        }
    }

    QtScheduler m_scheduler;
    std::unique_ptr<ClickPlayer> m_player;
    KeyTap m_tap{"/nonexistent"};
    InputSourceWatcher m_watcher;
    InputSourceOverrides m_overrides;
    InputMode m_mode = InputMode::english;
    SoundDecider m_decider;
};

// The float samples the output device has written so far, from a byte offset on.
std::vector<float> writtenAudio(const QString& path, qint64 fromByte) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(fromByte))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

double correlation(const std::vector<float>& audio, std::size_t at, const std::vector<float>& take) {
    double dot = 0, a2 = 0, t2 = 0;
    for (std::size_t i = 0; i < take.size() && at + i < audio.size(); ++i) {
        const double a = audio[at + i];
        const double t = take[i];
        dot += a * t;
        a2 += a * a;
        t2 += t * t;
    }
    return a2 > 0 && t2 > 0 ? dot / std::sqrt(a2 * t2) : 0;
}

// Names each sound heard in the audio, in order, by the built-in take it matches.
std::vector<std::string> soundsHeard(const std::vector<float>& audio, const ClickPlayer::TakeMap& takes,
                                     const std::vector<std::string>& candidates) {
    constexpr float kSilence = 1e-4f;
    std::vector<std::string> heard;
    std::size_t i = 0;
    while (i < audio.size()) {
        if (std::fabs(audio[i]) <= kSilence) {
            ++i;
            continue;
        }
        // A take may open with near-silent samples: look a little before the first loud one.
        std::string best;
        double bestScore = 0;
        std::size_t bestStart = i;
        std::size_t bestLength = 1;
        for (const auto& name : candidates) {
            const std::vector<float>& take = *takes.at(name).front();
            for (std::size_t back = 0; back <= std::min<std::size_t>(i, 256); ++back) {
                const double score = correlation(audio, i - back, take);
                if (score > bestScore) {
                    bestScore = score;
                    best = name;
                    bestStart = i - back;
                    bestLength = take.size();
                }
            }
        }
        heard.push_back(bestScore > 0.95 ? best : "unknown");
        i = bestStart + bestLength;
    }
    return heard;
}

class MainRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(typist.ok());
        ASSERT_TRUE(road.start());
        ASSERT_FALSE(audioFile.isEmpty());
    }

    // Six letters, 400 ms apart: well inside a burst (its idle time is 2 s), and far enough apart that
    // an output running late on a loaded machine does not lay two sounds over each other, which the
    // check of what was heard could not tell apart.
    std::vector<float> typeSixLetters() {
        const qint64 from = QFileInfo(audioFile).size();
        const std::size_t before = road.keyDowns;
        const unsigned letters[] = {KEY_T, KEY_A, KEY_P, KEY_I, KEY_N, KEY_O};
        for (unsigned code : letters) {
            typist.tap(code);
            test::spin(400);
        }
        EXPECT_TRUE(test::waitUntil([&] { return road.keyDowns == before + 6; }));
        test::spin(400);  // let the device write the tail
        return writtenAudio(audioFile, from - from % static_cast<qint64>(sizeof(float)));
    }

    void switchEngine(const char* engine) {
        QProcess::execute(QStringLiteral("ibus"), {QStringLiteral("engine"), QString::fromLatin1(engine)});
        ASSERT_TRUE(test::waitUntil([&] { return road.watcher().current().id == engine; })) << engine;
    }

    const std::vector<std::string> candidates{"accent", "click"};
    const QString audioFile = qEnvironmentVariable("SDL_DISKAUDIOFILE");
    test::Typist typist;
    MainRoad road;
};

TEST_F(MainRoadTest, EnglishBurstSoundsAccentThenFourClicksAndAJapaneseEngineSilencesLetters) {
    switchEngine("xkb:us::eng");
    const auto english = typeSixLetters();
    EXPECT_EQ(road.played, (std::vector<std::string>{"accent", "click", "click", "click", "click"}));
    EXPECT_EQ(soundsHeard(english, road.player().builtInTakes(), candidates),
              (std::vector<std::string>{"accent", "click", "click", "click", "click"}));

    switchEngine("anthy");
    road.played.clear();
    const auto japanese = typeSixLetters();
    EXPECT_TRUE(road.played.empty());
    EXPECT_TRUE(soundsHeard(japanese, road.player().builtInTakes(), candidates).empty());

    // Back in English, the first letter is the switch accent.
    switchEngine("xkb:us::eng");
    const auto back = typeSixLetters();
    EXPECT_EQ(soundsHeard(back, road.player().builtInTakes(), candidates),
              (std::vector<std::string>{"accent", "click", "click", "click", "click"}));
}

}  // namespace
}  // namespace tappino
