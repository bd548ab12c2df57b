// The real SDL output on its file-writing driver: what the player plays must appear in the written
// samples at a period boundary, with the right length and rate.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/audio/SdlAudioOutput.h"
#include "audio/SdlPlayer.h"
#include "audio/SoundFixtures.h"
#include "support/FakeScheduler.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

std::vector<float> readFloats(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Index of the first sample at or after from whose magnitude exceeds threshold; size() if none.
std::size_t firstSound(const std::vector<float>& s, std::size_t from, float threshold = 1e-4f) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold)
            return i;
    return s.size();
}

std::size_t endOfSound(const std::vector<float>& s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size() && std::fabs(s[i]) > 1e-6f)
        ++i;
    return i;
}

TEST(SdlDiskOutput, WritesTheClickAndAPitchedNoteAtPeriodBoundariesWithTheRightLengthAndRate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString raw = dir.filePath("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit().constData(), 1);

    // click: 64 frames of a 0.5 step; note: 4410 frames of a 441 Hz sine (no zero inside the sound).
    const std::string folder = dir.path().toStdString();
    writeSoundFile(folder + "/click.wav", std::vector<float>(64, 0.5f));
    std::vector<float> note(4410);
    for (std::size_t i = 0; i < note.size(); ++i)
        note[i] = 0.5f * static_cast<float>(
                             std::sin(2 * std::numbers::pi * 441 * (static_cast<double>(i) + 0.5) / 44100));
    writeSoundFile(folder + "/note.wav", note);
    std::vector<BuiltInSound> catalog{BuiltInSound("click", "click", SoundCategory::typing, 1),
                                      BuiltInSound("note", "note", SoundCategory::instrument, 1)};
    FakeScheduler scheduler;
    {
        auto owned = makeSdlPlayer(folder, catalog, scheduler);
        ClickPlayer& player = *owned;
        ASSERT_TRUE(player.isDeviceOpen());
        std::this_thread::sleep_for(50ms);
        player.play("click", 1.0, 0.0);
        std::this_thread::sleep_for(100ms);
        player.play("note", 0.8, 12.0);
        std::this_thread::sleep_for(250ms);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    const auto out = readFloats(raw);
    const std::size_t period = SdlAudioOutput::periodFrames;
    const std::size_t click = firstSound(out, 0);
    ASSERT_LT(click, out.size()) << "nothing was written";
    EXPECT_EQ(click % period, 0u) << "a sound starts with a period";
    EXPECT_EQ(endOfSound(out, click) - click, 64u);
    EXPECT_FLOAT_EQ(out[click], 0.5f);

    const std::size_t start = firstSound(out, click + 64);
    ASSERT_LT(start, out.size()) << "the note is missing";
    EXPECT_EQ(start % period, 0u);
    // Played about 100 ms after the click; the driver paces itself by a clock that a loaded machine
    // delays, so only the order of magnitude is checked.
    EXPECT_GT(start - click, 44100u * 25 / 1000);
    EXPECT_LT(start - click, 44100u * 500 / 1000);
    // An octave up: half as long, twice the frequency.
    const std::size_t end = endOfSound(out, start);
    EXPECT_NEAR(static_cast<double>(end - start), 2205.0, 4.0);
    int crossings = 0;
    float peak = 0.0f;
    for (std::size_t i = start + 1; i < end; ++i) {
        if ((out[i - 1] < 0.0f) != (out[i] < 0.0f))
            ++crossings;
        peak = std::max(peak, std::fabs(out[i]));
    }
    EXPECT_NEAR(crossings, 2 * 44, 2) << "882 Hz over 50 ms";
    EXPECT_NEAR(peak, 0.4f, 0.02f);
}

}  // namespace
}  // namespace tappino
