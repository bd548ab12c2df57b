#pragma once

#include <vector>

#include "Signal.h"

namespace tappino::soundgen {

// Headroom under full scale for any take: eight voices may sound at once.
inline constexpr double peakCeilingDb = -1.0;

// How a raw recipe output becomes a take the player can use.
struct Finish {
    double lufs = -27.0;      // the take's loudness (momentary maximum), so that sounds sit level
    double fadeIn = 0.0005;   // seconds of raised-cosine rise, so the first sample is 0
    double fadeOut = 0.015;   // seconds of raised-cosine fall, so the last sample is exactly 0
    double tailDb = -50.0;    // the tail below this level (relative to the peak) is cut off first
    double maxSeconds = 1.5;  // hard length cap
};

// Removes DC and rumble, keeps the band below 16 kHz (takes play up to two octaves higher), trims
// the silent tail, fades both ends and scales to the wanted loudness; the peak never exceeds -1 dBFS,
// a ceiling that a well-made recipe does not reach.
std::vector<float> finish(Samples samples, const Finish& how);

}  // namespace tappino::soundgen
