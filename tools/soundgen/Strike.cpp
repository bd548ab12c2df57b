#include "Strike.h"

#include <algorithm>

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
        m.amp *= random.jitter(0.15);
    double longest = 0;
    for (const Mode& m : modes)
        longest = std::max(longest, m.t60);
    const double length = std::min(0.8 * longest + 4 * body.noiseT60, 3.0);
    Samples blow = burst(random, length, body.noiseCut * random.jitter(spread), body.noiseT60);
    Samples ring = resonate(blow, modes);
    mixAt(dst, ring, atSeconds, gain);
    mixAt(dst, blow, atSeconds, gain * body.directMix);
}

}  // namespace tappino::soundgen
