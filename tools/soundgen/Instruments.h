#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Signal.h"

namespace tappino::soundgen {

class Random;

enum class Voice { piano, harp, marimba, xylophone, glockenspiel, pizzicato };

// The keyed instrument voice behind a two-letter sound-id prefix ("pn", "hp", ...).
std::optional<Voice> voiceForPrefix(std::string_view prefix);

// Equal temperament at A4 = 440 Hz for a note written as letter, optional "s", octave ("Gs4").
std::optional<double> noteFrequency(std::string_view note);

// The notes sounded by each voice's chord, lowest first, and how they are spread in time.
struct ChordVoicing {
    Voice voice;
    std::vector<std::string_view> notes;
    double strum;    // seconds between successive notes (0: struck together)
    double seconds;  // length of the whole chord
};
const ChordVoicing& chordVoicing(Voice voice);

// seconds: the length wanted, or 0 for the voice's own length at that pitch.
Samples renderNote(Voice voice, double freq, Random& random, double seconds = 0);
Samples renderChord(Voice voice, Random& random);

}  // namespace tappino::soundgen
