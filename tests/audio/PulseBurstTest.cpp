// Keys that come while the server's stream plays, recorded through the null sink of the server that
// pulse_server.sh starts: each new sound is in the recording whole, a sound it cuts off fades out, and
// nothing already written is lost.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/audio/FallbackAudioOutput.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/system/QtScheduler.h"
#include "audio/SoundFixtures.h"
#include "core/SeededRandomSource.h"

namespace tappino::burst_test {
namespace {

using namespace std::chrono_literals;

void pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(2ms);
    }
}

// A level held with raised-cosine edges of `edge` frames: nothing in it steps, so any step in the
// recording is the output's.
std::vector<float> plateau(std::size_t frames, std::size_t edge, float level) {
    std::vector<float> v(frames, level);
    for (std::size_t i = 0; i < edge; ++i) {
        const float ramp =
            0.5f - 0.5f * static_cast<float>(std::cos(std::numbers::pi * static_cast<double>(i) /
                                                      static_cast<double>(edge)));
        v[i] *= ramp;
        v[frames - 1 - i] *= ramp;
    }
    return v;
}

// Everything the null sink plays at 48 kHz while it lives.
class Recording {
  public:
    Recording() {
        m_parec.start("parec", {"-d", "null.monitor", "--format=float32le", "--rate=48000", "--channels=1",
                                "--raw", "--latency-msec=10"});
        m_parec.waitForStarted();
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (m_bytes.size() < 4096 && std::chrono::steady_clock::now() < end)
            read();
    }
    ~Recording() {
        m_parec.terminate();
        m_parec.waitForFinished(3000);
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Records until done holds for what is in (15 s at most: a loaded machine is slow).
    std::vector<float> until(const std::function<bool(const std::vector<float>&)>& done) {
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (!done(samples()) && std::chrono::steady_clock::now() < end)
            read();
        return samples();
    }

  private:
    void read() {
        pump(10ms);
        m_bytes += m_parec.readAllStandardOutput();
    }
    std::vector<float> samples() const {
        std::vector<float> out(static_cast<std::size_t>(m_bytes.size()) / sizeof(float));
        std::memcpy(out.data(), m_bytes.constData(), out.size() * sizeof(float));
        return out;
    }
    QProcess m_parec;
    QByteArray m_bytes;
};

std::size_t countNear(const std::vector<float>& out, float level) {
    std::size_t n = 0;
    for (const float x : out)
        n += std::fabs(x - level) < 0.01f ? 1u : 0u;
    return n;
}

// The largest step between neighbouring samples from `from` on.
float largestStep(const std::vector<float>& out, std::size_t from) {
    float step = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < out.size(); ++i)
        step = std::max(step, std::fabs(out[i] - out[i - 1]));
    return step;
}

// Sounds at 44.1 kHz, played at 48: every length below is in the sink's frames, less a margin for the
// resampler's edges.
constexpr std::size_t tapFrames = 2205;  // 50 ms, of which 5 ms rise and 5 ms fall
constexpr std::size_t tapEdge = 220;
constexpr std::size_t tapPlateauAt48 = (tapFrames - 2 * tapEdge) * 48000 / 44100 - 20;

class PulseBurst : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("TAPPINO_PULSE_CONTROL") == nullptr)
            GTEST_SKIP() << "needs the server that pulse_server.sh starts";
        const std::string folder = m_dir.path().toStdString();
        writeSoundFile(folder + "/tap.wav", plateau(tapFrames, tapEdge, 0.5f));
        writeSoundFile(folder + "/bed.wav", plateau(20 * 44100, tapEdge, 0.25f));
        writeSoundFile(folder + "/hush.wav", std::vector<float>(441, 0.0f));
        m_catalog = {BuiltInSound("tap", "tap", SoundCategory::typing, 1),
                     BuiltInSound("bed", "bed", SoundCategory::typing, 1),
                     BuiltInSound("hush", "hush", SoundCategory::typing, 1)};
        auto pulse = std::make_unique<PulseAudioOutput>();
        m_pulse = pulse.get();
        ClickPlayer::Parts parts;
        parts.soundsFolder = folder;
        parts.catalog = &m_catalog;
        parts.output = std::make_unique<FallbackAudioOutput>(std::move(pulse), [] { return nullptr; });
        parts.random = std::make_unique<SeededRandomSource>(1);
        parts.scheduler = &m_scheduler;
        m_player = std::make_unique<ClickPlayer>(std::move(parts));
        ASSERT_TRUE(m_player->isDeviceOpen()) << "the server's stream opens, not the fallback";
    }

    bool playing() const { return !m_pulse->isResting() && !m_pulse->isCorked(); }
    bool mixEnded() const { return m_player->mixer().activeVoices() == 0; }

    // Plays until the recording has the bed's level and the stream plays it: whatever comes next is
    // added into a stream that plays. The steps are looked for only after this: the null sink's
    // monitor may lose the first frames of a stream that starts, when the server rewinds the sink to
    // play it at once, which no output can help.
    void startBed(Recording& recording) {
        m_player->play("bed", 1.0, 0.0);
        m_bedPlaying = recording.until([](const auto& s) { return countNear(s, 0.25f) > 4800; }).size();
        ASSERT_TRUE(playing());
    }

    // Records until every sound has ended and a tenth of a second of silence followed.
    std::vector<float> toTheEnd(Recording& recording) {
        return recording.until([this](const auto& s) {
            std::size_t silent = 0;
            while (silent < s.size() && s[s.size() - 1 - silent] == 0.0f)
                ++silent;
            return mixEnded() && silent > 4800 && silent < s.size();
        });
    }

    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[1] = {m_name};
    QCoreApplication m_app{m_argc, m_argv};
    QTemporaryDir m_dir;
    std::vector<BuiltInSound> m_catalog;
    QtScheduler m_scheduler;
    PulseAudioOutput* m_pulse = nullptr;
    std::unique_ptr<ClickPlayer> m_player;
    // Samples recorded when the bed was playing steadily.
    std::size_t m_bedPlaying = 0;
};

TEST_F(PulseBurst, KeysWhileASoundPlaysAreEachInTheRecordingWholeAndNothingIsLost) {
    // A burst at 20 keys a second over a bed that keeps the stream playing: every tap is added into
    // what the sink has yet to play. A tap that lost its start, or one written over, would leave fewer
    // frames at the bed's level plus its own; one that skipped the bed would leave a step.
    Recording recording;
    startBed(recording);
    // One tap on each voice the bed does not hold, so that none cuts it off.
    constexpr std::size_t keys = Mixer::voiceCount - 1;
    const auto underrunsBefore = m_pulse->underruns();
    const auto rewritesBefore = m_pulse->rewrites();
    for (std::size_t i = 0; i < keys; ++i) {
        m_player->play("tap", 1.0, 0.0);
        pump(100ms);
    }
    const auto out =
        recording.until([](const auto& s) { return countNear(s, 0.75f) >= keys * tapPlateauAt48; });
    if (m_pulse->underruns() != underrunsBefore)
        GTEST_SKIP() << "the server ran dry meanwhile: a loaded machine's gap is not the output's";
    EXPECT_GE(countNear(out, 0.75f), keys * tapPlateauAt48) << "a tap is not whole";
    EXPECT_GE(m_pulse->rewrites() - rewritesBefore, 1u) << "no tap went into the stream as it played";
    EXPECT_LT(largestStep(out, m_bedPlaying), 0.01f) << "a tap or the bed was cut without its edges";
}

TEST_F(PulseBurst, ASoundCutOffByAKeyWhileItPlaysFadesOutAndTheKeysSoundIsWhole) {
    Recording recording;
    startBed(recording);
    const auto underrunsBefore = m_pulse->underruns();
    // Seven silent sounds take the other voices; the tap then takes the bed's and cuts it off.
    for (std::uint32_t i = 1; i < Mixer::voiceCount; ++i)
        m_player->play("hush", 1.0, 0.0);
    m_player->play("tap", 1.0, 0.0);
    const auto out = toTheEnd(recording);
    if (m_pulse->underruns() != underrunsBefore)
        GTEST_SKIP() << "the server ran dry meanwhile: a loaded machine's gap is not the output's";
    // The tap whole, at first over the bed (until the end of what was written when it came), then alone.
    EXPECT_GE(countNear(out, 0.75f) + countNear(out, 0.5f), tapPlateauAt48) << "the tap is not whole";
    EXPECT_GT(countNear(out, 0.5f), 0u) << "the bed was not cut off";
    // The bed's 0.25 fades over 1.5 ms (72 frames at 48 kHz); the edges of the sounds are gentler.
    EXPECT_LT(largestStep(out, m_bedPlaying), 1.5f * 0.25f / 72.0f)
        << "the cut sound stepped off instead of fading";
}

}  // namespace
}  // namespace tappino::burst_test
