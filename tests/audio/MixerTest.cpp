/*
 * Tests of the Mixer: each test builds MixCommands that point at sample vectors it keeps alive,
 * enqueues them with rising sequence numbers, and calls render, which takes the queued commands
 * into voices and writes the summed, clamped frames. The tests check when consumedSequence and
 * releasedSequence advance, that a command on a busy voice fades the old sound out over
 * stealFadeFrames, and that length and pitch follow both the command's rate and the device rate
 * set by setOutputRate. They also check that commands the mixer cannot play are dropped.
 */
#include "app/audio/Mixer.h"
#include "app/audio/VarispeedInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "audio/ToneError.h"

namespace tappino {
namespace {

// Sample i is i/100, so ramp(5) is 0, 0.01 … 0.04, and at gain 0.5 it gives the values
// PlaysSamplesWithGainThenEndsTheVoice expects.
std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(i) / 100.0f;
    return v;
}

// The command holds s.data() and no copy, so s must outlive every render that reads it, which is
// why each test keeps its vectors in scope.
MixCommand start(std::uint64_t sequence, std::uint32_t voice, const std::vector<float>& s, float gain = 1.0f,
                 float rate = 1.0f) {
    MixCommand c;
    c.sequence = sequence;
    c.voice = voice;
    c.samples = s.data();
    c.frames = static_cast<std::uint32_t>(s.size());
    c.gain = gain;
    c.rate = rate;
    return c;
}

// Prefilled with 123 so that a frame the mixer left unwritten shows up as 123 rather than passing
// for silence.
std::vector<float> render(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames, 123.0f);
    mixer.render(out.data(), frames);
    return out;
}

// Largest absolute value in [from, to); 0 for an empty range.
float peak(const std::vector<float>& v, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(Mixer, SilentWithoutVoicesAndReportsConsumedSequence) {
    Mixer mixer;
    auto out = render(mixer, 64);
    EXPECT_EQ(peak(out, 0, 64), 0.0f);
    EXPECT_EQ(mixer.consumedSequence(), 0u);

    const auto s = ramp(10);
    ASSERT_TRUE(mixer.enqueue(start(7, 3, s)));
    // The command is taken in by render, not by enqueue; after it, consumedSequence reports that
    // command's number, 7.
    render(mixer, 4);
    EXPECT_EQ(mixer.consumedSequence(), 7u);
    EXPECT_EQ(mixer.activeVoices(), 1u);
}

TEST(Mixer, PlaysSamplesWithGainThenEndsTheVoice) {
    Mixer mixer;
    const auto s = ramp(5);
    mixer.enqueue(start(1, 0, s, 0.5f));
    const auto out = render(mixer, 8);
    // After the fifth frame the source has run out, so the remaining frames are 0 and the voice is
    // no longer active.
    const std::vector<float> expected{0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

TEST(Mixer, ContinuesAVoiceAcrossRenderCalls) {
    Mixer mixer;
    const auto s = ramp(10);
    mixer.enqueue(start(1, 2, s));
    render(mixer, 4);
    const auto out = render(mixer, 4);
    // The second call resumes at source frame 4, so 4/100 = 0.04 through 7/100 = 0.07.
    EXPECT_FLOAT_EQ(out[0], 0.04f);
    EXPECT_FLOAT_EQ(out[3], 0.07f);
}

TEST(Mixer, NewCommandOnABusyVoiceCutsItOffWhileOtherVoicesSum) {
    Mixer mixer;
    const std::vector<float> a(100, 0.25f);
    const std::vector<float> b(100, 0.125f);
    const std::vector<float> c(100, 0.5f);
    mixer.enqueue(start(1, 0, a));
    mixer.enqueue(start(2, 1, b));
    auto out = render(mixer, 10);
    // Two voices sum: 0.25 + 0.125 = 0.375.
    EXPECT_FLOAT_EQ(out[9], 0.375f);
    mixer.enqueue(start(3, 0, c));
    // After the steal: c at 0.5 plus b at 0.125 is 0.625, and the fading a adds to that during the
    // first stealFadeFrames frames, which is why out[0] must exceed 0.625.
    out = render(mixer, 10 + mixer.stealFadeFrames());
    // Voice 0 now plays c from its start, while a fades out under it; voice 1 goes on.
    EXPECT_GT(out[0], 0.625f);
    EXPECT_FLOAT_EQ(out[mixer.stealFadeFrames()], 0.625f);
}

// Frames of the largest jump between neighbouring samples in out[from, to).
float largestStep(const std::vector<float>& out, std::size_t from, std::size_t to) {
    float step = 0.0f;
    // Starting at from + 1 makes the pair (from, from + 1) the first one compared.
    for (std::size_t i = from + 1; i < to; ++i)
        step = std::max(step, std::fabs(out[i] - out[i - 1]));
    return step;
}

TEST(Mixer, ACutOffSoundFadesOutWithoutAStepOverOneToTwoMilliseconds) {
    for (const int rate : {44100, 48000, 96000}) {
        Mixer mixer;
        mixer.setOutputRate(rate);
        const std::vector<float> held(static_cast<std::size_t>(rate), 0.8f);
        const std::vector<float> silent(static_cast<std::size_t>(rate), 0.0f);
        mixer.enqueue(start(1, 0, held));
        render(mixer, 1000);
        mixer.enqueue(start(2, 0, silent));
        const auto out = render(mixer, 1000);
        const std::size_t fade = mixer.stealFadeFrames();
        // The fade must last one to two milliseconds, e.g. 48 to 96 frames at 48000.
        EXPECT_GE(fade * 1000, static_cast<std::size_t>(rate)) << rate;
        EXPECT_LE(fade * 1000, static_cast<std::size_t>(2 * rate)) << rate;
        EXPECT_LT(out[0], 0.8f);
        // The ramp's own slope, with room for the resampler's ripple on a held level.
        EXPECT_LE(largestStep(out, 0, 1000), 1.5f * 0.8f / static_cast<float>(fade)) << rate;
        EXPECT_EQ(peak(out, fade, 1000), 0.0f) << rate;
        // The silent sound is a full second long, so it still holds voice 0 after 1000 frames.
        EXPECT_EQ(mixer.activeVoices(), 1u) << "the silent sound still plays";
    }
}

TEST(Mixer, AFadeEndsAtTheCutOffSoundsEndAndKeepsItsSamplesUntilItHasEnded) {
    Mixer mixer;
    const std::vector<float> shortSound(10, 0.5f);
    const std::vector<float> other(1000, 0.25f);
    mixer.enqueue(start(1, 0, shortSound));
    render(mixer, 5);
    mixer.enqueue(start(2, 0, other));
    auto out = render(mixer, 8);
    // Five of shortSound's ten frames remained when command 2 arrived, so the fade has ended by
    // frame 6 and only other's 0.25 is heard.
    EXPECT_FLOAT_EQ(out[6], 0.25f) << "the fade stops where the cut-off sound ends";
    EXPECT_EQ(mixer.releasedSequence(), 2u);

    mixer.enqueue(start(3, 0, other));
    render(mixer, 8);
    EXPECT_EQ(mixer.consumedSequence(), 3u);
    // Command 3 cut off command 2's sound, and releasedSequence stays at 2 while that sound fades;
    // it reaches 3 only once stealFadeFrames more frames have rendered.
    EXPECT_EQ(mixer.releasedSequence(), 2u) << "the samples cut off by command 3 are still read";
    render(mixer, mixer.stealFadeFrames());
    EXPECT_EQ(mixer.releasedSequence(), 3u);
}

TEST(Mixer, ClampsTheSumAndSilencesNaN) {
    Mixer mixer;
    const std::vector<float> loud(16, 0.9f);
    const std::vector<float> low(16, -0.9f);
    std::vector<float> broken(16, 0.1f);
    broken[3] = std::numeric_limits<float>::quiet_NaN();
    mixer.enqueue(start(1, 0, loud));
    mixer.enqueue(start(2, 1, loud));
    mixer.enqueue(start(3, 2, broken));
    auto out = render(mixer, 8);
    // 0.9 + 0.9 + 0.1 = 1.9 is clamped to 1.0.
    EXPECT_EQ(out[0], 1.0f);
    // One voice's NaN silences the whole frame, not just that voice.
    EXPECT_EQ(out[3], 0.0f);

    Mixer negative;
    negative.enqueue(start(1, 0, low));
    negative.enqueue(start(2, 1, low));
    out = render(negative, 4);
    EXPECT_EQ(out[0], -1.0f);
}

struct RateCase {
    float rate;
    std::size_t outputFrames;  // how long a 100-frame buffer plays
};

class MixerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(MixerRate, LengthFollowsTheRate) {
    const auto [rate, outputFrames] = GetParam();
    Mixer mixer;
    const std::vector<float> s(100, 0.5f);
    mixer.enqueue(start(1, 0, s, 1.0f, rate));
    const auto out = render(mixer, 512);
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > 1e-6f)
            last = i;
    // The last non-silent index plus one is the played length, e.g. 100 frames at rate 2 give 50.
    EXPECT_EQ(last + 1, outputFrames);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerRate,
                         ::testing::Values(RateCase{1.0f, 100}, RateCase{2.0f, 50}, RateCase{4.0f, 25},
                                           RateCase{0.5f, 200}, RateCase{0.25f, 400}),
                         [](const auto& p) { return "frames" + std::to_string(p.param.outputFrames); });

TEST(Mixer, SlowRateInterpolatesBetweenSamples) {
    // Half speed: every second output sample lies halfway between two source samples.
    Mixer mixer;
    const auto s = sine(4000, 0.02);
    mixer.enqueue(start(1, 0, s, 1.0f, 0.5f));
    const auto out = render(mixer, 4000);
    // Read at rate 0.5, the source sine should match a sine at half its frequency, to within 1e-3
    // away from the first and last 100 frames.
    const auto reference = sine(4000, 0.01);
    for (std::size_t i = 100; i < 3900; ++i)
        ASSERT_NEAR(out[i], reference[i], 1e-3f) << i;
}

struct ToneCase {
    int outputRate;
    double hertz;
    float rate;
};

class MixerResampling : public ::testing::TestWithParam<ToneCase> {};

// A 44,100 Hz tone played to a device at another rate is the same tone there, with no images or
// aliases above the bound: -60 dB, below what 16-bit output resolves at a tone's level.
TEST_P(MixerResampling, ATonePlayedAtTheDevicesRateKeepsItsPitchWithinTheErrorBound) {
    const auto [outputRate, hertz, rate] = GetParam();
    Mixer mixer;
    mixer.setOutputRate(outputRate);
    const auto s = sine(44100, hertz / 44100.0);
    mixer.enqueue(start(1, 0, s, 1.0f, rate));
    const auto out = render(mixer, static_cast<std::size_t>(outputRate) / 4);
    // Expected cycles per output frame, e.g. 1000 Hz at rate 1 on a 48000 device gives 1000/48000
    // ≈ 0.0208.
    const double cycles = hertz * static_cast<double>(rate) / outputRate;
    // 200 frames at each end are left out of the measurement.
    EXPECT_LT(toneError(out, 200, out.size() - 200, cycles), 1e-3) << outputRate << " " << hertz;
}

INSTANTIATE_TEST_SUITE_P(Tones, MixerResampling,
                         ::testing::Values(ToneCase{48000, 1000.0, 1.0f}, ToneCase{48000, 8000.0, 1.0f},
                                           ToneCase{48000, 440.0, 0.5f}, ToneCase{96000, 5000.0, 1.0f},
                                           ToneCase{44100, 3000.0, 0.7f}, ToneCase{48000, 2000.0, 2.0f}),
                         [](const auto& p) {
                             // Names such as 48000_440_5, with the rate times ten as an integer.
                             return std::to_string(p.param.outputRate) + "_" +
                                    std::to_string(static_cast<int>(p.param.hertz)) + "_" +
                                    std::to_string(static_cast<int>(p.param.rate * 10));
                         });

class MixerBank : public ::testing::TestWithParam<int> {};

// An unpitched sound on a device at another rate is read through filter weights worked out in
// advance: the same samples as the filter gives on its own, from the first frame to the last.
TEST_P(MixerBank, AnUnpitchedSoundReadsAsTheFilterWouldAtTheDevicesRate) {
    const int outputRate = GetParam();
    std::vector<float> s(3001);
    // A fixed linear congruential sequence gives the same noise on every run; the top 24 bits of
    // each step are scaled to [-0.5, 0.5).
    std::uint32_t noise = 1;
    for (float& x : s) {
        noise = noise * 1664525u + 1013904223u;
        x = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    }
    Mixer mixer;
    mixer.setOutputRate(outputRate);
    mixer.enqueue(start(1, 0, s));
    // Several renders, so that the read position carries over from one to the next.
    std::vector<float> out;
    // 50 × 293 = 14650 frames, and each render boundary falls at a different read position.
    for (int i = 0; i < 50; ++i) {
        const auto part = render(mixer, 293);
        out.insert(out.end(), part.begin(), part.end());
    }
    const VarispeedInterpolator filter;
    // Source frames per output frame, e.g. 44100/48000 = 0.91875.
    const auto rate = static_cast<float>(44100.0 / outputRate);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Exact positions, as a rational step would give them.
        const double position = static_cast<double>(i) * 44100.0 / outputRate;
        const float want =
            position < static_cast<double>(s.size()) ? filter.sample(s.data(), 3001, position, rate) : 0.0f;
        if (position < static_cast<double>(s.size()))
            ++expected;
        ASSERT_NEAR(out[i], want, 2e-6f) << "frame " << i << " of " << out.size();
    }
    // At 8000 Hz this bound is 3001 × 8000 / 44100 = 544 in integer division, so the sound must
    // have played to its end.
    EXPECT_GT(expected, 3001u * 8000u / 44100u);
    // The sound ends well within the 14650 frames rendered.
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, MixerBank,
                         ::testing::Values(48000, 96000, 192000, 32000, 22050, 8000, 47999),
                         [](const auto& p) { return std::to_string(p.param); });

TEST(Mixer, FastRateSkipsSourceFramesAndKeepsLevel) {
    // A slow sine read at rate 2 is the same sine at twice the frequency, at the same level.
    Mixer mixer;
    const auto s = sine(4000, 0.01);
    mixer.enqueue(start(1, 0, s, 1.0f, 2.0f));
    const auto out = render(mixer, 1000);
    const auto reference = sine(1000, 0.02);
    for (std::size_t i = 100; i < 900; ++i)
        ASSERT_NEAR(out[i], reference[i], 0.01f) << i;
}

// At rate 2, 0.4 cycles per source frame becomes 0.8 cycles per output frame, above the 0.5 limit.
TEST(Mixer, FastRateFiltersWhatWouldFoldBack) {
    // 0.4 cycles per source frame read at rate 2 lies far above the output's Nyquist frequency;
    // plain interpolation would fold it back to 0.2 at nearly full level.
    Mixer mixer;
    const auto s = sine(8000, 0.4);
    mixer.enqueue(start(1, 0, s, 1.0f, 2.0f));
    const auto out = render(mixer, 2000);
    EXPECT_LT(peak(out, 100, 1900), 0.01f);
}

TEST(Mixer, ResetSilencesVoicesAndDropsQueuedCommands) {
    Mixer mixer;
    const std::vector<float> s(1000, 0.5f);
    mixer.enqueue(start(1, 0, s));
    render(mixer, 8);
    mixer.enqueue(start(2, 1, s));
    // reset(2) marks sequence 2 as consumed and discards command 2 without playing it, and it also
    // silences voice 0.
    mixer.reset(2);
    EXPECT_EQ(mixer.consumedSequence(), 2u);
    const auto out = render(mixer, 8);
    EXPECT_EQ(peak(out, 0, 8), 0.0f);
}

TEST(Mixer, IgnoresCommandsItCannotPlaySafely) {
    Mixer mixer;
    const std::vector<float> s(100, 0.5f);
    // voiceCount is one past the last valid voice.
    auto badVoice = start(1, Mixer::voiceCount, s);
    auto nanGain = start(2, 0, s, std::numeric_limits<float>::quiet_NaN());
    auto stuckRate = start(3, 1, s, 1.0f, 0.0f);  // would never advance: played at rate 1
    mixer.enqueue(badVoice);
    mixer.enqueue(nanGain);
    mixer.enqueue(stuckRate);
    const auto out = render(mixer, 200);
    // Only stuckRate sounds, at 0.5; the other two commands leave nothing in the output.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // At rate 1 the 100-frame buffer ends at frame 100.
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

}  // namespace
}  // namespace tappino
