#pragma once

#include <vector>

#include "Signal.h"

namespace tappino::soundgen {

// How a raw recipe output becomes a take the player can use.
struct Finish {
    double peakDb = -3.0;     // the take's peak, at most -1 dBFS: eight voices are summed
    double fadeIn = 0.0005;   // seconds of raised-cosine rise, so the first sample is 0
    double fadeOut = 0.015;   // seconds of raised-cosine fall, so the last sample is exactly 0
    double tailDb = -50.0;    // the tail below this level (relative to the peak) is cut off first
    double maxSeconds = 1.5;  // hard length cap
};

// Removes DC and rumble, keeps the band below 16 kHz (takes play up to two octaves higher), trims
// the silent tail, fades both ends and scales to the wanted peak.
std::vector<float> finish(Samples samples, const Finish& how);

}  // namespace tappino::soundgen
