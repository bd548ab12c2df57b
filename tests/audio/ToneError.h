#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace tappino {

// A sine of the given frequency in cycles per sample.
inline std::vector<float> sine(std::size_t n, double cyclesPerSample, float amplitude = 0.5f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * static_cast<float>(
                               std::sin(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i)));
    return v;
}

// Relative RMS error of out[from, to) against the best-fitting sine of the given frequency (any level
// and phase): everything that is not the tone, as images, aliases, noise or distortion.
inline double toneError(const std::vector<float>& out, std::size_t from, std::size_t to,
                        double cyclesPerSample) {
    const auto phaseAt = [cyclesPerSample](std::size_t i) {
        return 2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i);
    };
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double sv = std::sin(phaseAt(i)), cv = std::cos(phaseAt(i));
        const double y = out[i];
        ss += sv * sv, sc += sv * cv, cc += cv * cv;
        ys += y * sv, yc += y * cv;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double error = 0, power = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double fit = a * std::sin(phaseAt(i)) + b * std::cos(phaseAt(i));
        const double y = out[i];
        error += (y - fit) * (y - fit);
        power += fit * fit;
    }
    return std::sqrt(error / power);
}

}  // namespace tappino
