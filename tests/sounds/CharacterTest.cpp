// What makes a sound right beyond its level: keys without a loud key-up, prompt starts, ends that
// fade instead of ticking, and bells whose partials lie off the harmonic series.
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedSounds.h"
#include "core/BuiltInSounds.h"

namespace tappino::soundtest {
namespace {

// Swells by nature: a swing, the whistles, rustling leaves and a broom. (A lark's song starts with
// a prompt chirp, like the other sounds.)
const std::set<std::string> slowAttackSounds{"batSwing", "steamWhistle", "slWhistle", "leaves", "cloth"};

bool playsOnAKey(const BuiltInSound& s) {
    static const std::set<std::string> keys{"enterThunk",  "enterClack", "spaceThock",
                                            "spaceHollow", "twStrike",   "twSpace"};
    return s.category() == SoundCategory::typing || keys.contains(s.id());
}

std::vector<float> decaying(double hz, double t60, double seconds, double atSeconds = 0, double gain = 1) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (auto i = static_cast<std::size_t>(atSeconds * rate); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate - atSeconds;
        out[i] =
            static_cast<float>(gain * std::exp(-6.9 * t / t60) * std::sin(2 * std::numbers::pi * hz * t));
    }
    return out;
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src) {
    for (std::size_t i = 0; i < dst.size() && i < src.size(); ++i)
        dst[i] += src[i];
}

TEST(Character, DetectorsSeeTheFaultsTheyAreMeantFor) {
    // A press with a key-up 8 dB under it 80 ms later; the press alone has none.
    auto press = decaying(900, 0.04, 0.15);
    EXPECT_LT(laterBlowDb(press, 0.03), -100.0);
    mixInto(press, decaying(900, 0.04, 0.15, 0.08, 0.4));
    EXPECT_NEAR(laterBlowDb(press, 0.03), -8.0, 1.0);
    // A tone cut at -35 dB ends on a step; the same tone rung out does not.
    auto cut = decaying(990, 0.5, 0.3);
    cut.resize(static_cast<std::size_t>(0.6 * rate), 0.0f);
    EXPECT_GT(endStepDb(decaying(990, 0.5, 0.3), 0.02), -50.0);
    EXPECT_LT(endStepDb(decaying(990, 0.25, 0.3), 0.02), -50.0);
    // A tone starting 20 ms late reaches -20 dB only then.
    EXPECT_NEAR(secondsToReach(decaying(500, 0.2, 0.2, 0.02), -20.0), 0.02, 0.001);
}

TEST(Character, KeySoundsCarryNoLoudKeyUp) {
    // A key-up close to the press doubles every key under fast typing.
    for (const auto& t : generatedTakes()) {
        if (!playsOnAKey(*t.sound))
            continue;
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        EXPECT_LE(laterBlowDb(t.wav->samples, 0.03), -15.0);
    }
}

TEST(Character, SoundsStartWithinFiveMilliseconds) {
    for (const auto& t : generatedTakes()) {
        if (slowAttackSounds.contains(t.sound->id()))
            continue;
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        EXPECT_LE(secondsToReach(t.wav->samples, -20.0), 0.005);
    }
}

TEST(Character, EndsFadeOutWithoutAStep) {
    for (const auto& t : generatedTakes()) {
        SCOPED_TRACE(t.fileName);
        ASSERT_TRUE(t.wav.has_value());
        EXPECT_LE(endStepDb(t.wav->samples, 0.02), -50.0);
    }
}

TEST(Character, BellsRingWithPartialsOffTheHarmonicSeries) {
    for (const char* id : {"bell", "twBell"}) {
        for (const auto* t : takesOf(id)) {
            SCOPED_TRACE(t->fileName);
            ASSERT_TRUE(t->wav.has_value());
            const auto partials = strongPartials(t->wav->samples, 0.01, 0.5, -20.0);
            ASSERT_FALSE(partials.empty());
            const double lowest = partials.front();
            int inharmonic = 0;
            for (double f : partials) {
                const double multiple = std::max(1.0, std::round(f / lowest));
                if (std::abs(f - multiple * lowest) > 0.03 * multiple * lowest)
                    ++inharmonic;
            }
            EXPECT_GE(inharmonic, 2);
        }
    }
}

}  // namespace
}  // namespace tappino::soundtest
