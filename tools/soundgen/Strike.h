#pragma once

#include <vector>

#include "Modal.h"
#include "Signal.h"

namespace tappino::soundgen {

class Random;

// A struck body: a short noise burst (the blow) that rings the body's modes, plus some of the burst
// heard directly. Keys, switches, clanks and taps are built from these.
struct Body {
    std::vector<Mode> modes;
    double noiseCut;   // low-pass of the blow, Hz: soft (low) to hard (high)
    double noiseT60;   // length of the blow
    double directMix;  // how much of the blow itself is heard next to the ringing
};

// Adds one blow on body at atSeconds with the given gain; the modes shift a little per call
// (spread) so that repeated blows and takes are never identical.
void strike(Samples& dst, Random& random, double atSeconds, double gain, const Body& body,
            double spread = 0.03);

// A decaying noise burst, low-passed at cut.
Samples burst(Random& random, double seconds, double cut, double t60);

}  // namespace tappino::soundgen
