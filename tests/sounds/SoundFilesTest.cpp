// The generated built-in sounds as files: the set the catalog names, the format the player accepts,
// clean signals, bounded lengths and the memory budget.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedSounds.h"

namespace tappino::soundtest {
namespace {

bool isKeySound(const BuiltInSound& s) {
    return s.category() == SoundCategory::typing;
}
// Seconds a take may last: 0.25 for typing sounds, 2.5 for the thunder sound and any
// steam-locomotive sound, 1.5 for the rest. A typing take of 12000 samples at 44100 Hz lasts about
// 0.27 s and fails.
double lengthLimit(const BuiltInSound& s) {
    if (isKeySound(s))
        return 0.25;
    if (s.id() == "thunder" || s.category() == SoundCategory::steamLocomotive)
        return 2.5;
    return 1.5;
}

// Compares whole sets of names, so a stray file in the folder and a catalog file missing from it
// both fail; the count pins how many files the catalog names.
TEST(SoundFiles, FolderHoldsExactlyTheCatalogsFiles) {
    std::set<std::string> expected, found;
    for (const auto& t : generatedTakes())
        expected.insert(t.fileName);
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir()))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(expected.size(), 324u);
    EXPECT_EQ(found, expected);
}

TEST(SoundFiles, EveryFileIsMonoFloatAt44100WithFactChunk) {
    for (const auto& t : generatedTakes()) {
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        const WavFile& w = *t.wav;
        // Tag 3 is IEEE float, and an 18-byte fmt chunk carries the cbSize field of non-PCM
        // headers; one 4-byte channel gives blockAlign 4 and 176400 bytes a second.
        EXPECT_EQ(w.formatTag, 3);
        EXPECT_EQ(w.fmtSize, 18u);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, 44100u);
        EXPECT_EQ(w.bitsPerSample, 32);
        EXPECT_EQ(w.blockAlign, 4);
        EXPECT_EQ(w.byteRate, 44100u * 4);
        // The WAV format asks non-PCM files for a fact chunk; its frame count must match the
        // decoded samples.
        ASSERT_TRUE(w.factFrames.has_value());
        EXPECT_EQ(*w.factFrames, w.samples.size());
        EXPECT_GE(w.samples.size(), 1u);

        // The player's reader must see the same: float samples, the rate, one channel, every frame.
        SF_INFO info{};
        // libsndfile parses the header on its own, so a header the test's own reader accepts can
        // still fail here.
        SNDFILE* file = sf_open((soundsDir() + "/" + t.fileName).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        // The submask keeps only the sample encoding and drops the container bits.
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(static_cast<std::size_t>(info.frames), w.samples.size());
        sf_close(file);
    }
}

TEST(SoundFiles, SamplesAreFiniteBelowMinusOneDbWithoutDcOrEdgeClicks) {
    // -1 dBFS as a linear amplitude, about 0.891.
    const double ceiling = std::pow(10.0, -1.0 / 20.0);
    for (const auto& t : generatedTakes()) {
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        const auto& s = t.wav->samples;
        // At least 64 samples, so s[1] exists and s.size() - 22 below cannot wrap around.
        ASSERT_GE(s.size(), 64u);
        double sum = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            sum += static_cast<double>(v);
        }
        const double top = peak(s);
        EXPECT_LE(top, ceiling);
        EXPECT_GT(top, 0.01) << "nearly silent";
        // The mean must stay under 0.2 % of the peak: with a peak of 0.5, below 0.001.
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 0.002 * top) << "DC offset";
        // Faded ends: the sound rises from silence instead of jumping; the last sample is exactly 0 and
        // the last half millisecond is nearly silent.
        EXPECT_LE(std::abs(static_cast<double>(s[0])), 1e-6);
        EXPECT_LE(std::abs(static_cast<double>(s[1])), 0.05 * top);
        EXPECT_EQ(s.back(), 0.0f);
        // 22 samples at 44100 Hz is just under 0.5 ms.
        for (std::size_t i = s.size() - 22; i < s.size(); ++i)
            EXPECT_LE(std::abs(static_cast<double>(s[i])), 0.05 * top) << "sample " << i;
    }
}

TEST(SoundFiles, LengthsStayWithinTheirCategoryLimits) {
    for (const auto& t : generatedTakes()) {
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        EXPECT_LE(static_cast<double>(t.wav->samples.size()) / rate, lengthLimit(*t.sound));
    }
}

// Takes without parsed audio are skipped here and fail the other tests; the total also goes into
// the test report as a property.
TEST(SoundFiles, AllTakesTogetherHoldAtMost160Seconds) {
    double seconds = 0;
    for (const auto& t : generatedTakes())
        if (t.wav)
            seconds += static_cast<double>(t.wav->samples.size()) / rate;
    EXPECT_LE(seconds, 160.0);
    RecordProperty("TotalSeconds", std::to_string(seconds));
}

}  // namespace
}  // namespace tappino::soundtest
