#pragma once

#include "Signal.h"

namespace tappino::soundgen {

class Random;

struct Pluck {
    double freq;           // Hz, kept exact by tuning the loop's fractional delay
    double seconds;        // length of the result
    double t60;            // decay of the fundamental
    double damping;        // 0..0.5: how much faster the upper harmonics die (a darker string)
    double pluckPosition;  // 0..0.5 along the string: near the end is brighter
    double brightness;     // 0..1: the finger or plectrum, soft to hard
};

// A plucked string: a delay-line loop with a loss filter and an all-pass that puts the fundamental
// exactly on freq, excited by one period of shaped noise.
Samples pluck(Random& random, const Pluck& p);

}  // namespace tappino::soundgen
