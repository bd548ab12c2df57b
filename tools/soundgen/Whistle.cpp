/*
 * Builds a whistle as the sum of its pipes, each five harmonics at 1/h² plus band-passed noise at
 * twice its pitch. One vibrato rate, drawn once, is shared by all pipes.
 */
#include "Whistle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Biquad.h"
#include "Random.h"

namespace tappino::soundgen {

Samples whistle(Random& r, const std::vector<double>& pipes, double seconds, double release) {
    Samples out = silence(seconds);
    const double vibrato = r.range(4.5, 6.0);
    for (double f : pipes) {
        for (int h = 1; h <= 5; ++h) {
            const double amp = 1.0 / (h * h);
            Samples partial = tone(
                seconds,
                [=](double t) {
                    // Starts 6% flat and settles with a 0.08 s time constant (at 0.08 s it is
                    // still about 2.2% flat), wavering by ±0.3%.
                    return h * f * (0.94 + 0.06 * (1.0 - std::exp(-t / 0.08))) *
                           (1.0 + 0.003 * std::sin(2 * std::numbers::pi * vibrato * t));
                },
                [=](double t) {
                    // Rises linearly over 60 ms, holds, then falls linearly to zero across the
                    // last release seconds.
                    return amp * std::min(1.0, t / 0.06) *
                           (t < seconds - release ? 1.0 : (seconds - t) / release);
                });
            mixAt(out, partial, 0);
        }
        Samples breath = bandPassed(whiteNoise(r, seconds), 2 * f, 4.0);
        shapeBy(breath, [=](double t) {
            return std::min(1.0, t / 0.04) * (t < seconds - release ? 1.0 : (seconds - t) / release);
        });
        mixAt(out, breath, 0, 0.5);
    }
    return out;
}

}  // namespace tappino::soundgen
