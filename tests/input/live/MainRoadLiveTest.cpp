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
        // As the program does: the device opens in the background before the first key.
        m_player->startEngine();
        m_tap.setOnKeyDown([this](std::uint16_t code, KeyModifiers mods, bool repeat, double) {
            // The test's clock: keys a steady 150 ms apart, however long a loaded machine takes
            // between them, so that a burst never meets its rest.
            m_clock += 0.15;
            handleKeyDown(code, mods, repeat, m_clock);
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
            m_decider.updateMode(mode, time);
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
    double m_clock = 0;
};

// The float samples the output device has written so far, from a byte offset on.
std::vector<float> writtenAudio(const QString& path, qint64 fromByte) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(fromByte))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    if (!samples.empty())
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

// The sounds in a stretch of audio, in order, each named by the built-in take it matches.
struct Heard {
    std::vector<std::string> sounds;
    std::size_t end = 0;  // the sample after the last sound
    bool whole = true;    // the last sound is written to its end
};

Heard soundsHeard(const std::vector<float>& audio, const ClickPlayer::TakeMap& takes,
                  const std::vector<std::string>& candidates) {
    constexpr float kSilence = 1e-4f;
    Heard heard;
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
        heard.sounds.push_back(bestScore > 0.95 ? best : "unknown");
        i = bestStart + bestLength;
        heard.end = i;
    }
    heard.whole = heard.end <= audio.size();
    return heard;
}

class MainRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(typist.ok());
        ASSERT_TRUE(road.start());
        ASSERT_FALSE(audioFile.isEmpty());
    }

    // Types six letters, each once the one before has gone the whole road: its key handled and the
    // sound it played written to its end. A loaded machine hands keys over in bunches and runs the
    // output late; typing on only then keeps the sounds apart in the recording, where two laid over
    // each other would match no take. Returns the sounds heard, in order.
    std::vector<std::string> typeSixLetters() {
        qint64 from = QFileInfo(audioFile).size();
        from -= from % static_cast<qint64>(sizeof(float));
        std::vector<std::string> heard;
        const ClickPlayer::TakeMap takes = road.player().builtInTakes();
        auto listen = [&] {
            const Heard h = soundsHeard(writtenAudio(audioFile, from), takes, candidates);
            heard.insert(heard.end(), h.sounds.begin(), h.sounds.end());
            from += static_cast<qint64>(h.end * sizeof(float));
        };
        const unsigned letters[] = {KEY_T, KEY_A, KEY_P, KEY_I, KEY_N, KEY_O};
        for (unsigned code : letters) {
            const std::size_t keyDowns = road.keyDowns + 1;
            const std::size_t played = road.played.size();
            typist.tap(code);
            EXPECT_TRUE(test::waitUntil([&] { return road.keyDowns == keyDowns; }));
            const std::size_t sounds = road.played.size() - played;
            if (sounds == 0)
                continue;
            EXPECT_TRUE(test::waitUntil([&] {
                const Heard h = soundsHeard(writtenAudio(audioFile, from), takes, candidates);
                return h.sounds.size() >= sounds && h.whole;
            })) << "the output never wrote the sound of the key";
            listen();
        }
        // Whatever the last letters wrongly played; a slow output may leave it out, but the road's own
        // list holds it too.
        test::spin(400);
        listen();
        return heard;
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
    const std::vector<std::string> burst{"accent", "click", "click", "click", "click"};
    switchEngine("xkb:us::eng");
    EXPECT_EQ(typeSixLetters(), burst);
    EXPECT_EQ(road.played, burst);

    switchEngine("anthy");
    road.played.clear();
    EXPECT_TRUE(typeSixLetters().empty());
    EXPECT_TRUE(road.played.empty());

    // Back in English, the first letter is the switch accent.
    switchEngine("xkb:us::eng");
    EXPECT_EQ(typeSixLetters(), burst);
}

}  // namespace
}  // namespace tappino
