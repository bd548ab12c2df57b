#pragma once

#include <vector>

#include "Signal.h"

namespace tappino::soundgen {

// One vibration mode of a struck or excited body.
struct Mode {
    double freq;  // Hz
    double amp;   // linear
    double t60;   // seconds to fall by 60 dB
};

// Adds the free ring of struck modes (each a decaying sine starting at zero) from atSeconds on.
// attack softens the blow (a mallet's contact time constant, 0 for a hard hit). Modes above the
// player's safe band are dropped.
void addModes(Samples& dst, double atSeconds, const std::vector<Mode>& modes, double attack = 0);

// Passes an excitation through a bank of two-pole resonators, one per mode, summed; a unit impulse
// rings each mode at its amp.
Samples resonate(const Samples& excitation, const std::vector<Mode>& modes);

// Modes scaled in frequency by ratio and in decay by decayScale: the takes of one object differ so.
std::vector<Mode> scaled(std::vector<Mode> modes, double ratio, double decayScale = 1.0);

}  // namespace tappino::soundgen
