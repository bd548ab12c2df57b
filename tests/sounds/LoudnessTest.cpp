// The built-in sounds sit at balanced loudness: a user who switches sounds, applies a set or a series
// or previews in the picker meets no jumps. Loudness is the loudest 400 ms window (K-weighted).
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <gtest/gtest.h>

#include "GeneratedSounds.h"
#include "Loudness.h"
#include "core/BuiltInSoundSeries.h"
#include "core/BuiltInSoundSets.h"
#include "core/BuiltInSounds.h"
#include "core/KeyedInstruments.h"

namespace tappino::soundtest {
namespace {

std::vector<float> sine(double hz, double amplitude, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude *
                                    std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return out;
}

TEST(LoudnessMeasure, ReadsTheReferenceTonesAsTheStandardDoes) {
    struct Case {
        double hz, amplitude, seconds, lufs, smallSpeakerLoss;
    };
    // A full-scale 997 Hz tone reads -3.01 LUFS; a tone shorter than the window is averaged over the
    // whole 400 ms; the weighting takes 2.4 dB off 80 Hz (as ffmpeg's meter reads it). The small
    // speakers keep 1 kHz and lose the low bass but for its switch-on.
    const Case cases[] = {
        {997.0, 1.0, 1.0, -3.01, 0.0},
        {997.0, 0.1, 1.0, -23.01, 0.0},
        {997.0, 1.0, 0.1, -3.01 + 10.0 * std::log10(0.1 / 0.4), 0.0},
        {80.0, 0.5, 1.0, -11.45, 41.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        SCOPED_TRACE(c.seconds);
        const auto tone = sine(c.hz, c.amplitude, c.seconds);
        const double lufs = soundgen::momentaryMaxLufs(tone, rate);
        EXPECT_NEAR(lufs, c.lufs, 0.05);
        EXPECT_NEAR(lufs - soundgen::momentaryMaxLufsOnSmallSpeakers(tone, rate), c.smallSpeakerLoss, 0.5);
    }
    EXPECT_EQ(soundgen::momentaryMaxLufs(std::vector<float>(100, 0.0f), rate),
              -std::numeric_limits<double>::infinity());
}

bool isFixed(const BuiltInSound& s) {
    return KeyedInstruments::instrumentForSoundID(s.id()) == nullptr;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::map<SoundCategory, std::vector<const BuiltInSound*>> fixedByCategory() {
    std::map<SoundCategory, std::vector<const BuiltInSound*>> out;
    for (const BuiltInSound& s : BuiltInSounds::all())
        if (isFixed(s))
            out[s.category()].push_back(&s);
    return out;
}

TEST(Levels, TakesOfOneSoundLieWithinOneLu) {
    for (const BuiltInSound& sound : BuiltInSounds::all()) {
        SCOPED_TRACE(sound.id());
        double low = INFINITY, high = -INFINITY;
        for (const auto* t : takesOf(sound.id())) {
            low = std::min(low, loudnessOf(*t).lufs);
            high = std::max(high, loudnessOf(*t).lufs);
        }
        EXPECT_LE(high - low, 1.0);
    }
}

TEST(Levels, FixedSoundsSitNearTheirCategorysMedianAndWithinRange) {
    std::size_t fixed = 0;
    for (const auto& [category, sounds] : fixedByCategory()) {
        std::vector<double> levels;
        for (const auto* s : sounds)
            levels.push_back(soundLufs(s->id()));
        const double middle = median(levels);
        for (const auto* s : sounds) {
            SCOPED_TRACE(s->id());
            const double level = soundLufs(s->id());
            EXPECT_GE(level, -30.0);
            EXPECT_LE(level, -18.0);
            ++fixed;
            if (category == SoundCategory::instrument)
                continue;  // the three instrument tones differ by nature; their series keep them level
            // The typing sounds are heard one after another: they sit closest. The laptop's keys may
            // be a little quieter, as they are.
            const bool typing = category == SoundCategory::typing;
            EXPECT_LE(level - middle, typing ? 2.0 : 4.0);
            EXPECT_GE(level - middle, typing ? (s->id() == "laptop" ? -4.0 : -2.0) : -4.0);
        }
    }
    EXPECT_EQ(fixed, 56u);
}

double db(double volume) {
    return 20.0 * std::log10(volume);
}

// What plays beside the character sound stands out a little, and never by much.
void expectBalanced(const DeciderSettings& s) {
    const double character = soundLufs(s.englishSound) + db(s.englishVolume);
    for (const auto& [key, special] : s.specialKeys) {
        SCOPED_TRACE(special.sound);
        const double over = soundLufs(special.sound) + db(special.volume) - character;
        EXPECT_GE(over, -3.0);
        EXPECT_LE(over, 6.0);
    }
    if (s.marginBell) {
        SCOPED_TRACE(s.marginBell->sound);
        const double over = soundLufs(s.marginBell->sound) - soundLufs(s.englishSound);
        EXPECT_GE(over, -3.0);
        EXPECT_LE(over, 6.0);
    }
    if (s.accentOnSwitch && s.accentSound != s.englishSound) {
        SCOPED_TRACE(s.accentSound);
        const double over = soundLufs(s.accentSound) - soundLufs(s.englishSound);
        EXPECT_GE(over, 3.0);
        EXPECT_LE(over, 6.0);
    }
    for (const std::string& variant : s.englishVariants) {
        SCOPED_TRACE(variant);
        EXPECT_NEAR(soundLufs(variant), soundLufs(s.englishSound), 2.0);
    }
}

TEST(Levels, SetsAndSeriesBalanceAtTheirOwnVolumes) {
    for (const SoundSet& set : BuiltInSoundSets::all()) {
        SCOPED_TRACE(set.name());
        expectBalanced(set.settings());
    }
    for (const SoundSeries& series : BuiltInSoundSeries::all()) {
        SCOPED_TRACE(series.id);
        expectBalanced(series.apply(DeciderSettings::defaults()).normalized());
    }
}

TEST(Levels, InstrumentNotesSitLevelAndCarryOnLaptopSpeakers) {
    for (const KeyedInstrument& instrument : KeyedInstruments::all()) {
        SCOPED_TRACE(instrument.prefix());
        double low = INFINITY, high = -INFINITY;
        for (const std::string& note : instrument.notes()) {
            const std::string id = instrument.soundIDForNote(note);
            SCOPED_TRACE(id);
            const auto takes = takesOf(id);
            ASSERT_EQ(takes.size(), 1u);
            low = std::min(low, loudnessOf(*takes[0]).lufs);
            high = std::max(high, loudnessOf(*takes[0]).lufs);
            // Small speakers keep the upper partials that carry a bass note.
            EXPECT_LE(loudnessOf(*takes[0]).lufs - loudnessOf(*takes[0]).smallSpeakerLufs, 12.0);
        }
        EXPECT_LE(high - low, 3.0);
    }
}

}  // namespace
}  // namespace tappino::soundtest
