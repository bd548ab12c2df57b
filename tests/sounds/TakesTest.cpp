// The takes of one sound vary but stay one sound, and the generator's output depends on nothing but
// the sound id and the take.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedSounds.h"
#include "Random.h"
#include "TakeRenderer.h"
#include "WavFile.h"
#include "core/BuiltInSounds.h"

namespace tappino::soundtest {
namespace {

double activeRms(const std::vector<float>& samples) {
    const auto frames = static_cast<std::ptrdiff_t>(activeSeconds(samples) * rate) + 1;
    return rms(std::vector<float>(samples.begin(), samples.begin() + frames));
}

TEST(Takes, TakesOfOneSoundDifferButStayAlike) {
    for (const BuiltInSound& sound : BuiltInSounds::all()) {
        if (sound.takes() < 2)
            continue;
        SCOPED_TRACE(sound.id());
        const auto takes = takesOf(sound.id());
        ASSERT_EQ(takes.size(), static_cast<std::size_t>(sound.takes()));
        for (const auto* t : takes)
            ASSERT_TRUE(t->wav.has_value());
        const auto& first = takes[0]->wav->samples;
        for (std::size_t i = 1; i < takes.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const auto& other = takes[i]->wav->samples;
            // Different: the waveforms are far from one another, not a copy or a rescaled copy.
            const std::size_t n = std::min(first.size(), other.size());
            double dot = 0, a = 0, b = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const auto x = static_cast<double>(first[k]), y = static_cast<double>(other[k]);
                dot += x * y;
                a += x * x;
                b += y * y;
            }
            EXPECT_LT(std::abs(dot) / std::sqrt(a * b), 0.95);
            // Alike: similar loudness, length and colour.
            EXPECT_NEAR(20.0 * std::log10(activeRms(other) / activeRms(first)), 0.0, 4.0);
            const double lengthRatio = activeSeconds(other) / activeSeconds(first);
            EXPECT_GT(lengthRatio, 1.0 / 1.5);
            EXPECT_LT(lengthRatio, 1.5);
            const double colourRatio = spectralCentroid(other) / spectralCentroid(first);
            EXPECT_GT(colourRatio, 1.0 / 1.4);
            EXPECT_LT(colourRatio, 1.4);
        }
    }
}

TEST(Takes, RenderingAgainGivesTheFilesBytes) {
    for (const auto& t : generatedTakes()) {
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        const auto samples = soundgen::renderTake(t.sound->id(), t.take);
        ASSERT_TRUE(samples.has_value()) << "no recipe";
        EXPECT_TRUE(soundgen::wavBytes(*samples) == t.wav->bytes);
    }
}

TEST(Takes, IdsWithoutARecipeRenderNothing) {
    for (const char* id : {"", "Click", "custom:click", "zzC4", "pn", "pnH4", "pnEnter2", "xyCs"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(soundgen::renderTake(id, 1).has_value());
    }
}

TEST(Takes, RandomStreamsAreTheStandardOnesSoEveryBuildAgrees) {
    // SplitMix64's published first output for seed 0, and FNV-1a's offset basis and value for "a".
    EXPECT_EQ(soundgen::Random(0).next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(soundgen::Random::seedFor("", 0), 0xCBF29CE484222325ULL);
    EXPECT_EQ(soundgen::Random::seedFor("a", 3), 0xAF63DC4C8601EC8CULL ^ 3ULL);
}

}  // namespace
}  // namespace tappino::soundtest
