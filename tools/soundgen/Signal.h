#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace tappino::soundgen {

class Random;

// Every sound is built as double samples at the rate the player requires, then finished to float.
inline constexpr double sampleRate = 44100.0;
using Samples = std::vector<double>;

std::size_t framesFor(double seconds);
Samples silence(double seconds);
Samples whiteNoise(Random& random, double seconds);

// Adds src into dst from atSeconds on, scaled by gain; what falls past the end of dst is dropped.
void mixAt(Samples& dst, const Samples& src, double atSeconds, double gain = 1.0);

// Multiplies by a rise of time constant attack (0: none) and an exponential fall reaching -60 dB at t60.
void applyDecay(Samples& samples, double attack, double t60);

// A sine whose frequency and amplitude follow functions of time (seconds).
Samples tone(double seconds, const std::function<double(double)>& freq,
             const std::function<double(double)>& amp);

// Frequency gliding exponentially from `from` to `to` with time constant tau (seconds).
std::function<double(double)> glide(double from, double to, double tau);

// A smooth bump: 0 at start, 1 at peak, 0 at end (raised-cosine halves).
double bump(double t, double start, double peak, double end);
// 1 until end - fade, then a raised-cosine fall to 0 at end: a sound cut there ends without a step.
double fadingOut(double t, double end, double fade);

// Sparse impulses at random times (rate per second, amplitudes from 0 to 1), each a tiny decaying
// noise grain of the given length: the raw matter of crackles, crunches and rustles.
Samples crackle(Random& random, double seconds, double rate, double grainSeconds,
                const std::function<double(double)>& density);

}  // namespace tappino::soundgen

namespace tappino::soundgen {

// Multiplies every sample by env(t).
void shapeBy(Samples& samples, const std::function<double(double)>& env);

}  // namespace tappino::soundgen

namespace tappino::soundgen {

double meanOf(const Samples& samples);
Samples minusMean(Samples samples);

}  // namespace tappino::soundgen
