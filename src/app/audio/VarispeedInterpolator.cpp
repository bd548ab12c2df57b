#include "app/audio/VarispeedInterpolator.h"

#include <cmath>
#include <numbers>

namespace tappino {

namespace {

// Cut-off as a fraction of the output's Nyquist frequency: with this Kaiser window the stop band
// starts just above Nyquist, so what still folds back lands above 20 kHz.
constexpr double cutoff = 0.84;
constexpr double kaiserBeta = 5.65;

double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

VarispeedInterpolator::VarispeedInterpolator() {
    const double norm = besselI0(kaiserBeta);
    for (std::size_t j = 0; j < m_table.size(); ++j) {
        const double x = static_cast<double>(j) / stepsPerUnit;
        if (x >= halfWidth) {
            m_table[j] = 0.0f;
            continue;
        }
        const double t = x / halfWidth;
        const double window = besselI0(kaiserBeta * std::sqrt(1.0 - t * t)) / norm;
        const double arg = std::numbers::pi * cutoff * x;
        const double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
        m_table[j] = static_cast<float>(cutoff * sinc * window);
    }
}

float VarispeedInterpolator::sample(const float* samples, std::uint32_t frames, double position,
                                    float rate) const noexcept {
    if (rate > 1.0f)
        return filtered(samples, frames, position, rate);
    return linear(samples, frames, position);
}

float VarispeedInterpolator::linear(const float* samples, std::uint32_t frames,
                                    double position) const noexcept {
    const double base = std::floor(position);
    const auto index = static_cast<std::int64_t>(base);
    const auto frac = static_cast<float>(position - base);
    const auto n = static_cast<std::int64_t>(frames);
    const float a = index >= 0 && index < n ? samples[index] : 0.0f;
    const float b = index + 1 >= 0 && index + 1 < n ? samples[index + 1] : 0.0f;
    return a + (b - a) * frac;
}

float VarispeedInterpolator::filtered(const float* samples, std::uint32_t frames, double position,
                                      float rate) const noexcept {
    const double reach = halfWidth * static_cast<double>(rate);
    auto first = static_cast<std::int64_t>(std::floor(position - reach)) + 1;
    auto last = static_cast<std::int64_t>(std::floor(position + reach));
    if (first < 0)
        first = 0;
    if (last > static_cast<std::int64_t>(frames) - 1)
        last = static_cast<std::int64_t>(frames) - 1;
    // Distance from the read position in table steps, moving down by one source frame per tap.
    const float scale = static_cast<float>(stepsPerUnit) / rate;
    const auto limit = static_cast<float>(halfWidth * stepsPerUnit);
    auto x = static_cast<float>((position - static_cast<double>(first)) * static_cast<double>(scale));
    float sum = 0.0f;
    for (std::int64_t k = first; k <= last; ++k, x -= scale) {
        const float distance = std::fabs(x);
        if (distance >= limit)
            continue;
        const int j = static_cast<int>(distance);  // a signed conversion is one instruction
        const float frac = distance - static_cast<float>(j);
        const float* entry = m_table.data() + j;
        sum += samples[k] * (entry[0] + (entry[1] - entry[0]) * frac);
    }
    return sum / rate;
}

}  // namespace tappino
