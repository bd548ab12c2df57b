#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Biquad.h"

namespace tappino::soundgen {

namespace {

// The two K-weighting stages (a high shelf for the head, then the low cut) derived from their analog
// prototypes, so that they hold at any rate rather than only at the 48 kHz of the published table.
Biquad headShelf(double rate) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    return Biquad::withCoefficients(vh + vb * k / q + k * k, 2.0 * (k * k - vh), vh - vb * k / q + k * k,
                                    1.0 + k / q + k * k, 2.0 * (k * k - 1.0), 1.0 - k / q + k * k);
}

// A high-pass by the bilinear transform: (g - 2g/z + g/z²) / (a0 + a1/z + a2/z²).
Biquad lowCut(double rate, double freq, double q, bool unityAtTop) {
    const double k = std::tan(std::numbers::pi * freq / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The weighting's published low cut keeps b = (1, -2, 1) next to a normalised a: a gain of a0.
    const double g = unityAtTop ? 1.0 : a0;
    return Biquad::withCoefficients(g, -2.0 * g, g, a0, 2.0 * (k * k - 1.0), 1.0 - k / q + k * k);
}

template <typename T>
double measure(std::span<const T> samples, double rate, bool smallSpeakers) {
    std::vector<Biquad> chain;
    if (smallSpeakers) {
        // Fourth-order Butterworth high-pass at 300 Hz, as two sections.
        for (double q : {0.5411961001461970, 1.3065629648763766})
            chain.push_back(lowCut(rate, 300.0, q, true));
    }
    chain.push_back(headShelf(rate));
    chain.push_back(lowCut(rate, 38.13547087602444, 0.5003270373238773, false));
    // Silence before the take leaves the filters at rest; silence after lets the last windows slide out.
    const auto window = static_cast<std::size_t>(std::lround(0.4 * rate));
    const std::size_t total = window + samples.size() + window;
    std::vector<double> energy(total + 1, 0.0);
    for (std::size_t i = 0; i < total; ++i) {
        const bool inside = i >= window && i < window + samples.size();
        double x = inside ? static_cast<double>(samples[i - window]) : 0.0;
        for (Biquad& section : chain)
            x = section.process(x);
        energy[i + 1] = energy[i] + x * x;
    }
    double loudest = 0;
    for (int step = 0;; ++step) {
        const auto start = static_cast<std::size_t>(std::lround(0.005 * rate * step));
        if (start + window > total)
            break;
        loudest = std::max(loudest, energy[start + window] - energy[start]);
    }
    if (loudest <= 0)
        return -std::numeric_limits<double>::infinity();
    return -0.691 + 10.0 * std::log10(loudest / static_cast<double>(window));
}

}  // namespace

double momentaryMaxLufs(std::span<const float> samples, double rate) {
    return measure(samples, rate, false);
}

double momentaryMaxLufs(std::span<const double> samples, double rate) {
    return measure(samples, rate, false);
}

double momentaryMaxLufsOnSmallSpeakers(std::span<const float> samples, double rate) {
    return measure(samples, rate, true);
}

}  // namespace tappino::soundgen
