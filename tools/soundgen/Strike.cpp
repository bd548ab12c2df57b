#include "Strike.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Biquad.h"
#include "Random.h"

namespace tappino::soundgen {

Samples burst(Random& random, double seconds, double cut, double t60) {
    Samples noise = whiteNoise(random, seconds);
    applyDecay(noise, 0, t60);
    return lowPassed(std::move(noise), cut);
}

void strike(Samples& dst, Random& random, double atSeconds, double gain, const Body& body, double spread) {
    const double ratio = random.jitter(spread);
    std::vector<Mode> modes = scaled(body.modes, ratio);
    for (Mode& m : modes)
        m.amp *= random.jitter(0.1);
    double longest = 0;
    for (const Mode& m : modes)
        longest = std::max(longest, m.t60);
    const double length = std::min(0.8 * longest + 4 * body.noiseT60, 3.0);
    // The blow that rings the body is mostly a smooth pulse, as wide as the hardness allows, so that
    // every blow rings the modes alike; the noise adds the grain of the contact.
    Samples blow = burst(random, length, body.noiseCut * random.jitter(spread), body.noiseT60);
    Samples push = silence(length);
    const std::size_t width = std::max<std::size_t>(2, framesFor(0.7 / body.noiseCut));
    for (std::size_t i = 0; i < width && i < push.size(); ++i)
        push[i] = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(width));
    Samples excitation = push;
    mixAt(excitation, blow, 0, 0.3);
    Samples ring = resonate(excitation, modes);
    mixAt(dst, ring, atSeconds, gain * 1.5 / static_cast<double>(width));
    mixAt(dst, blow, atSeconds, gain * body.directMix);
}

}  // namespace tappino::soundgen
