// The player on a real PulseAudio server (started by pulse_server.sh): through its own stream it is
// corked while silent, plays into the null sink at the sink's rate without audible error, fades a
// cut-off sound and gets the server back by itself after a restart; through SDL it plays and recovers.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/audio/FallbackAudioOutput.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/audio/SdlAudioOutput.h"
#include "app/system/QtScheduler.h"
#include "audio/LogCapture.h"
#include "audio/PulseServerSupport.h"
#include "audio/SdlPlayer.h"
#include "audio/SoundFixtures.h"
#include "audio/ToneError.h"
#include "core/SeededRandomSource.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

bool isOutageLine(const std::string& line) {
    return line.rfind("cannot reach the sound output (", 0) == 0 &&
           line.find("); keys are silent until it is back") != std::string::npos;
}

// The last sample above level, or nothing.
std::optional<std::size_t> lastAbove(const std::vector<float>& out, float level) {
    for (std::size_t i = out.size(); i > 0; --i)
        if (std::fabs(out[i - 1]) > level)
            return i - 1;
    return std::nullopt;
}

// Whether the recording holds something above level followed by at least `after` silent samples.
bool endedWithSilence(const std::vector<float>& out, float level, std::size_t after) {
    const auto last = lastAbove(out, level);
    return last && *last + after < out.size();
}

TEST(PulseServer, PlaysIntoTheServerAndRecoversAfterTheServerRestarts) {
    if (std::getenv("TAPPINO_PULSE_CONTROL") == nullptr)
        GTEST_SKIP() << "needs the server that pulse_server.sh starts";
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writeSoundFile(folder + "/click.wav", std::vector<float>(4410, 0.5f));
    std::vector<BuiltInSound> catalog{BuiltInSound("click", "click", SoundCategory::typing, 1)};
    QtScheduler scheduler;
    LogCapture log("ClickPlayer");

    auto owned = makeSdlPlayer(folder, catalog, scheduler);
    ClickPlayer& player = *owned;
    ASSERT_TRUE(player.isDeviceOpen());
    {
        Capture capture;
        player.play("click", 1.0, 0.0);
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }

    control("stop");
    for (int i = 0; i < 300 && player.isEngineRunning(); ++i)
        spin(10ms);
    EXPECT_FALSE(player.isEngineRunning()) << "the loss of the server went unnoticed";
    control("start");
    spin(1100ms);  // the next attempt may come a second after the one made at the loss
    {
        Capture capture;
        player.play("click", 1.0, 0.0);
        EXPECT_TRUE(player.isEngineRunning());
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }
    for (const auto& line : log.texts())
        EXPECT_TRUE(isOutageLine(line)) << line;
}

// Whether the server holds our stream corked, as pactl lists it.
bool serverSaysCorked() {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");  // the words read below are pactl's English ones, whatever the caller's locale
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "sink-inputs"});
    pactl.waitForFinished(5000);
    const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
    // One block per stream; ours is the one that names the program.
    for (const QString& block : text.split("Sink Input #"))
        if (block.contains("application.name = \"Tappino\""))
            return block.contains("Corked: yes");
    return false;
}

// The program's own output (the server's stream, SDL as the fallback) over a few fixture takes.
class PulseStream : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("TAPPINO_PULSE_CONTROL") == nullptr)
            GTEST_SKIP() << "needs the server that pulse_server.sh starts";
        const std::string folder = m_dir.path().toStdString();
        writeSoundFile(folder + "/click.wav", std::vector<float>(4410, 0.5f));
        // Long enough to be still sounding when it is cut off, however late a loaded machine gets there.
        writeSoundFile(folder + "/held.wav", std::vector<float>(30 * 44100, 0.5f));
        writeSoundFile(folder + "/hush.wav", std::vector<float>(4410, 0.0f));
        writeSoundFile(folder + "/tone.wav", sine(44100, toneHertz / 44100.0));
        writeSoundFile(folder + "/tick.wav", std::vector<float>(441, 0.5f));
        writeSoundFile(folder + "/tap.wav", std::vector<float>(1000, 0.5f));  // as long as the default sound
        m_catalog = {BuiltInSound("click", "click", SoundCategory::typing, 1),
                     BuiltInSound("held", "held", SoundCategory::typing, 1),
                     BuiltInSound("hush", "hush", SoundCategory::typing, 1),
                     BuiltInSound("tone", "tone", SoundCategory::typing, 1),
                     BuiltInSound("tick", "tick", SoundCategory::typing, 1),
                     BuiltInSound("tap", "tap", SoundCategory::typing, 1)};
        auto pulse = std::make_unique<PulseAudioOutput>();
        m_pulse = pulse.get();
        ClickPlayer::Parts parts;
        parts.soundsFolder = folder;
        parts.catalog = &m_catalog;
        parts.output = std::make_unique<FallbackAudioOutput>(std::move(pulse), [] { return nullptr; });
        parts.random = std::make_unique<SeededRandomSource>(1);
        parts.scheduler = &m_scheduler;
        m_player = std::make_unique<ClickPlayer>(std::move(parts));
    }

    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end)
            spin(10ms);
        return done();
    }

    // Every sound has ended in the mix: nothing sounding can follow in the recording (a silent stretch
    // before this may be a loaded machine's underrun).
    bool mixEnded() const { return m_player->mixer().activeVoices() == 0; }

    static constexpr double toneHertz = 7000.0;
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[1] = {m_name};
    QCoreApplication m_app{m_argc, m_argv};
    QTemporaryDir m_dir;
    std::vector<BuiltInSound> m_catalog;
    QtScheduler m_scheduler;
    LogCapture m_log{"ClickPlayer"};
    PulseAudioOutput* m_pulse = nullptr;
    std::unique_ptr<ClickPlayer> m_player;
};

TEST_F(PulseStream, IsCorkedWhileSilentAndAKeysSoundReachesTheSinkAtTheSinksRate) {
    ASSERT_TRUE(m_player->isDeviceOpen()) << "the server's stream opens, not the fallback";
    EXPECT_EQ(m_pulse->sampleRate(), 48000);
    EXPECT_TRUE(m_pulse->isCorked());
    EXPECT_TRUE(serverSaysCorked());
    {
        Capture capture(48000);
        m_player->play("click", 1.0, 0.0);
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }
    EXPECT_TRUE(waitUntil([this] { return m_pulse->isCorked(); }, 5s)) << "corked again after the sound";
    EXPECT_TRUE(waitUntil(serverSaysCorked, 5s));
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(PulseStream, RestsUncorkedBetweenTheSoundsOfABurstAndCorksAfterALongerRest) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    Capture capture(48000);
    m_player->play("click", 1.0, 0.0);
    ASSERT_TRUE(capture.heard(0.5f, 4000));
    // Played out: the buffered silence is dropped and the stream waits, still uncorked (a loaded
    // machine may already have corked it after the longer rest).
    ASSERT_TRUE(waitUntil([this] { return m_pulse->isResting() || m_pulse->isCorked(); }, 5s));
    m_player->play("click", 1.0, 0.0);
    EXPECT_TRUE(capture.heard(0.5f, 8000)) << "the second sound is played whole";
    EXPECT_TRUE(waitUntil([this] { return m_pulse->isCorked(); }, 5s)) << "corked after the rest";
    EXPECT_FALSE(m_pulse->isResting());
    EXPECT_TRUE(waitUntil(serverSaysCorked, 5s));
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(PulseStream, TheRestAfterASoundDropsOnlySilence) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    Capture capture(48000);
    // Each tap is shorter than the first block and followed by a rest, which drops what the server
    // still holds: all of that must lie past the tap's end.
    const Mixer& mixer = m_player->mixer();
    constexpr int taps = 12;
    for (int i = 0; i < taps; ++i) {
        const auto before = mixer.consumedSequence();
        m_player->play("tap", 1.0, 0.0);
        ASSERT_TRUE(waitUntil([&] { return mixer.consumedSequence() > before && mixEnded(); }, 5s));
        ASSERT_TRUE(waitUntil([this] { return m_pulse->isResting() || m_pulse->isCorked(); }, 5s));
    }
    // 1,088 frames each at the sink's rate, less the filter's edges.
    EXPECT_TRUE(capture.heard(0.5f, taps * 1040)) << "a tap was cut short by the rest";
}

TEST_F(PulseStream, AKeyFromTheEndOfASoundToTheRestAfterItIsTakenInWithoutWaitingForAnotherKey) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    const Mixer& mixer = m_player->mixer();
    const auto takenIn = [&mixer](std::uint64_t before) {
        const auto end = std::chrono::steady_clock::now() + 60s;  // only catches a sound never taken in
        while (mixer.consumedSequence() <= before && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return mixer.consumedSequence() > before;
    };
    // The stream rests about 40 ms after a sound ends, so the second key of each pair comes while it
    // still plays silence, as it rests, or after.
    for (int delay = 0; delay <= 80; delay += 2) {
        const auto first = mixer.consumedSequence();
        m_player->play("tick", 1.0, 0.0);
        ASSERT_TRUE(takenIn(first));
        while (mixer.activeVoices() > 0)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const auto second = mixer.consumedSequence();
        m_player->play("tick", 1.0, 0.0);
        EXPECT_TRUE(takenIn(second)) << "a key " << delay << " ms after the end of a sound";
    }
}

TEST_F(PulseStream, ATestToneThroughTheWholePathStaysWithinTheErrorBoundInFewBlocks) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    Capture capture(48000);
    const auto writesBefore = 0u;
    m_player->play("tone", 1.0, 0.0);
    ASSERT_TRUE(capture.heard(0.0f, 1));
    const auto out =
        capture.samplesUntil([this](const auto& s) { return mixEnded() && endedWithSilence(s, 0.1f, 4800); });
    // About 50 blocks of 20 ms for the second of tone; a late refill writes more in one, never less.
    EXPECT_LE(m_pulse->writes() - writesBefore, 60u) << "the server is asked for data more often than needed";
    std::size_t first = out.size(), last = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > 0.1f) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_GT(last, first + 40000) << "the tone is one second long";
    // The same bound as the mixer's own, in windows clear of the tone's edges. A loaded machine may
    // underrun the stream, or the recorder may lose a block: a gap of silence or a splice is not the
    // resampler's error, which would show in every window, so a few windows may miss the bound.
    constexpr std::size_t window = 1024;
    int measured = 0;
    int within = 0;
    for (std::size_t at = first + 2000; at + window + 2000 < last; at += window) {
        bool gap = false;
        for (std::size_t i = at + 1; i < at + window && !gap; ++i)
            gap = out[i] == 0.0f && out[i - 1] == 0.0f;
        if (gap)
            continue;
        ++measured;
        if (toneError(out, at, at + window, toneHertz / 48000.0) < 1e-3)
            ++within;
    }
    EXPECT_GE(measured, 10) << "underruns: " << m_pulse->underruns();
    EXPECT_GE(within * 10, measured * 9) << within << " of " << measured << " windows within the bound";
}

TEST_F(PulseStream, ASoundCutOffByANewOneFadesOutWithoutAStep) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    Capture capture(48000);
    m_player->play("held", 1.0, 0.0);
    ASSERT_TRUE(capture.heard(0.5f, 4800));
    for (std::uint32_t i = 0; i < Mixer::voiceCount; ++i)
        m_player->play("hush", 1.0, 0.0);  // the last of them takes the held sound's voice
    // Recorded until the cut and some silence after it are in, however long that takes.
    const auto out = capture.samplesUntil(
        [this](const auto& s) { return mixEnded() && endedWithSilence(s, 0.25f, 4800); });
    std::size_t start = out.size();
    for (std::size_t i = 0; i < out.size() && start == out.size(); ++i)
        if (out[i] > 0.25f)
            start = i;
    ASSERT_LT(start + 2400, out.size());
    std::size_t end = start;
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] > 0.25f)
            end = i;
    ASSERT_LT(end + 1000, out.size()) << "the held sound was cut off";
    // Around the cut, from the held level to silence (a loaded machine's underrun elsewhere would be a
    // step of its own).
    EXPECT_GT(out[end - 100], 0.45f);
    EXPECT_EQ(out[end + 100], 0.0f);
    float step = 0.0f;
    for (std::size_t i = end - 100; i < end + 100; ++i)
        step = std::max(step, std::fabs(out[i + 1] - out[i]));
    EXPECT_LT(step, 1.5f * 0.5f / 72.0f) << "a fade of 1.5 ms at 48 kHz";
}

TEST_F(PulseStream, AKilledServerIsReconnectedWithoutAKey) {
    ASSERT_TRUE(m_player->isDeviceOpen());
    EXPECT_TRUE(m_player->outputReachable());
    control("stop");
    EXPECT_TRUE(waitUntil([this] { return !m_player->isEngineRunning(); }, 5s)) << "the loss went unnoticed";
    EXPECT_TRUE(waitUntil([this] { return !m_player->outputReachable(); }, 15s)) << "the outage goes untold";
    control("start");
    EXPECT_TRUE(waitUntil([this] { return m_player->isEngineRunning(); }, 15s)) << "no reconnection";
    EXPECT_TRUE(m_player->outputReachable());
    EXPECT_TRUE(m_pulse->isCorked());
    {
        Capture capture(48000);
        m_player->play("click", 1.0, 0.0);
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }
    EXPECT_EQ(m_log.lines().size(), 1u) << "one line for the outage";
    for (const auto& line : m_log.texts())
        EXPECT_TRUE(isOutageLine(line)) << line;
}

TEST_F(PulseStream, AServerRestartLeavesOneLineAndTheNextKeySounds) {
    // The program's own output: the server's stream with SDL behind it, SDL free to try ALSA as on a
    // desktop. The fixture's player would log its own loss.
    m_player.reset();
    const std::string folder = m_dir.path().toStdString();
    ClickPlayer::Parts parts;
    parts.soundsFolder = folder;
    parts.catalog = &m_catalog;
    auto pulse = std::make_unique<PulseAudioOutput>();
    PulseAudioOutput& stream = *pulse;
    parts.output = std::make_unique<FallbackAudioOutput>(std::move(pulse),
                                                         [] { return std::make_unique<SdlAudioOutput>(); });
    parts.random = std::make_unique<SeededRandomSource>(1);
    parts.scheduler = &m_scheduler;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = driver ? driver : "";
    unsetenv("SDL_AUDIODRIVER");
    {
        ClickPlayer player(std::move(parts));
        ASSERT_TRUE(player.isDeviceOpen());
        StderrCapture errors(m_dir.filePath("stderr.txt"));
        control("stop");
        EXPECT_TRUE(waitUntil([&] { return !player.isEngineRunning(); }, 5s)) << "the loss went unnoticed";
        spin(2500ms);  // a few attempts while the server is away
        control("start");
        EXPECT_TRUE(waitUntil([&] { return player.isEngineRunning(); }, 15s)) << "no reconnection";
        EXPECT_TRUE(stream.isRunning()) << "back on the server's stream, not on the fallback";
        {
            Capture capture(48000);
            player.play("click", 1.0, 0.0);
            EXPECT_TRUE(capture.heard(0.5f, 4000));
        }
        const QStringList lines = errors.lines();
        EXPECT_LE(static_cast<std::size_t>(lines.size()) + m_log.lines().size(), 1u)
            << lines.join('\n').toStdString();
        ASSERT_EQ(m_log.lines().size(), 1u);
        EXPECT_TRUE(isOutageLine(m_log.texts()[0])) << m_log.texts()[0];
    }
    if (!savedDriver.empty())
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
}

}  // namespace
}  // namespace tappino
