// The keyed instruments' notes sound on equal temperament at their own octave, and every chord holds
// the notes of its voicing.
#include <cmath>

#include <gtest/gtest.h>

#include "GeneratedSounds.h"
#include "Instruments.h"
#include "core/KeyedInstruments.h"

namespace tappino::soundtest {
namespace {

// Analyse past the attack, over at most half a second of the ring.
Spectrum ringOf(const std::vector<float>& samples) {
    const double seconds = static_cast<double>(samples.size()) / rate;
    return Spectrum(samples, 0.02, std::min(0.5, seconds - 0.03));
}

TEST(Pitch, EveryNoteIsWithinFiveCentsWithoutOctaveErrors) {
    for (const KeyedInstrument& instrument : KeyedInstruments::all()) {
        for (const std::string& note : instrument.notes()) {
            const std::string id = instrument.soundIDForNote(note);
            SCOPED_TRACE(id);
            const auto takes = takesOf(id);
            ASSERT_EQ(takes.size(), 1u);
            ASSERT_TRUE(takes[0]->wav.has_value());
            const Spectrum spectrum = ringOf(takes[0]->wav->samples);
            const double expected = noteHz(note);
            const auto [magnitude, found] = spectrum.peakNear(expected, 60.0);
            EXPECT_NEAR(1200.0 * std::log2(found / expected), 0.0, 5.0);
            // The fundamental is really there (an octave too high would leave it empty) and nothing
            // sounds an octave below it (an octave too low).
            EXPECT_GT(magnitude, 0.03 * spectrum.strongest()) << "fundamental missing";
            EXPECT_LT(spectrum.bandMax(expected / 2.0, 60.0), 0.03 * magnitude) << "subharmonic";
        }
    }
}

TEST(Pitch, EveryChordHoldsTheNotesOfItsVoicing) {
    for (const KeyedInstrument& instrument : KeyedInstruments::all()) {
        SCOPED_TRACE(instrument.enterSoundID());
        const auto voice = soundgen::voiceForPrefix(instrument.prefix());
        ASSERT_TRUE(voice.has_value());
        const auto takes = takesOf(instrument.enterSoundID());
        ASSERT_EQ(takes.size(), 1u);
        ASSERT_TRUE(takes[0]->wav.has_value());
        const auto& samples = takes[0]->wav->samples;
        const auto& voicing = soundgen::chordVoicing(*voice);
        // From just after the last note's onset, while all notes still ring.
        const double start = voicing.strum * static_cast<double>(voicing.notes.size() - 1) + 0.03;
        const Spectrum spectrum(samples, start,
                                std::min(0.5, static_cast<double>(samples.size()) / rate - start));
        const double strongest = spectrum.strongest();
        ASSERT_GE(voicing.notes.size(), 3u);
        for (std::string_view note : voicing.notes) {
            SCOPED_TRACE(note);
            const double hz = noteHz(std::string(note));
            const auto [magnitude, found] = spectrum.peakNear(hz, 10.0);
            EXPECT_GT(magnitude, 0.03 * strongest);
            EXPECT_NEAR(1200.0 * std::log2(found / hz), 0.0, 5.0);
            // A peak, not a broad band: both semitone neighbours are clearly lower.
            EXPECT_LT(spectrum.magnitudeAt(hz * std::pow(2.0, 1.0 / 12.0)), 0.3 * magnitude);
            EXPECT_LT(spectrum.magnitudeAt(hz / std::pow(2.0, 1.0 / 12.0)), 0.3 * magnitude);
        }
    }
}

}  // namespace
}  // namespace tappino::soundtest
