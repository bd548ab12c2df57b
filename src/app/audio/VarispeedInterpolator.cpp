/*
 * Precomputes one half of a Kaiser-windowed sinc low-pass kernel and reads buffers through it.
 * sample() uses plain linear interpolation at a rate of exactly 1. Any other rate sums the
 * table-weighted source frames lying closer than halfWidth times the rate (at least halfWidth) to
 * the position, then divides by that rate. weight() gives the same per-frame factor, so
 * PolyphaseBank::build can store the weights for each phase of a fixed rational step, and
 * PolyphaseBank::sample then needs only multiply-adds. Both readers treat frames outside the
 * buffer as silence.
 */
#include "app/audio/VarispeedInterpolator.h"

#include "app/audio/SampleBuffer.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace tappino {

namespace {

// Cut-off as a fraction of the output's Nyquist frequency: with this Kaiser window the stop band
// starts just above Nyquist, so what still folds back lands above 20 kHz.
constexpr double cutoff = 0.84;
// Kaiser shape parameter: a larger value pushes the stop band lower at the cost of a wider
// transition band.
constexpr double kaiserBeta = 5.65;

// floor() without the library call it compiles to on plain x86-64.
std::int64_t floorToInt(double v) {
    // Truncation moves negative non-integers up, so one is taken off: -1.5 truncates to -1, which
    // is greater than -1.5, giving -2.
    const auto i = static_cast<std::int64_t>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}

// Modified Bessel function of order zero, summed as a power series: each term is the previous one
// times (x / 2k) squared, and 39 terms follow the leading 1.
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

// Entry j holds the kernel at a distance of j / stepsPerUnit output samples. Entries at halfWidth
// or beyond (the last two) stay zero, so interpolating from entry j to entry j + 1 never reads
// past the table.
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
        // Scaling by cutoff keeps the sum over whole-frame taps near 1, so a constant signal
        // passes at about unit gain.
        m_table[j] = static_cast<float>(cutoff * sinc * window);
    }
}

float VarispeedInterpolator::sample(const void* samples, std::uint32_t frames, double position,
                                    float rate) const noexcept {
    if (rate == 1.0f)
        return linear(samples, frames, position);
    // Rates below 1 use the unstretched kernel with no division; above 1 the kernel widens with
    // the rate.
    return filtered(samples, frames, position, rate > 1.0f ? rate : 1.0f);
}

float VarispeedInterpolator::linear(const void* samples, std::uint32_t frames,
                                    double position) const noexcept {
    // Example: position 2.25 blends frames 2 and 3 as a + 0.25 * (b - a); at -0.5 the missing
    // frame -1 counts as 0, giving half of frame 0.
    const std::int64_t index = floorToInt(position);
    const auto frac = static_cast<float>(position - static_cast<double>(index));
    const auto n = static_cast<std::int64_t>(frames);
    const float a = index >= 0 && index < n ? loadSample(samples, static_cast<std::size_t>(index)) : 0.0f;
    const float b =
        index + 1 >= 0 && index + 1 < n ? loadSample(samples, static_cast<std::size_t>(index + 1)) : 0.0f;
    return a + (b - a) * frac;
}

float VarispeedInterpolator::filtered(const void* samples, std::uint32_t frames, double position,
                                      float rate) const noexcept {
    // Taps are the frames strictly closer than reach: at position 10.3 and rate 2, reach is 16, so
    // frames -5 to 26 are taps, clamped to 0 to 26.
    const double reach = halfWidth * static_cast<double>(rate);
    std::int64_t first = floorToInt(position - reach) + 1;
    std::int64_t last = floorToInt(position + reach);
    if (first < 0)
        first = 0;
    if (last > static_cast<std::int64_t>(frames) - 1)
        last = static_cast<std::int64_t>(frames) - 1;
    // Distance from the read position in table steps, moving down by one source frame per tap.
    const float scale = static_cast<float>(stepsPerUnit) / rate;
    const auto limit = static_cast<float>(halfWidth * stepsPerUnit);
    auto x = static_cast<float>((position - static_cast<double>(first)) * static_cast<double>(scale));
    const auto tap = [&](std::int64_t k, float at) {
        const float distance = std::fabs(at);
        // Drops any tap whose distance reaches the table's end; below limit, entry[1] is always in
        // range.
        if (distance >= limit)
            return 0.0f;
        const int j = static_cast<int>(distance);  // a signed conversion is one instruction
        const float frac = distance - static_cast<float>(j);
        const float* entry = m_table.data() + j;
        return loadSample(samples, static_cast<std::size_t>(k)) * (entry[0] + (entry[1] - entry[0]) * frac);
    };
    // Two running sums, so consecutive taps do not wait for each other's addition.
    float even = 0.0f;
    float odd = 0.0f;
    std::int64_t k = first;
    for (; k + 1 <= last; k += 2, x -= 2.0f * scale) {
        even += tap(k, x);
        odd += tap(k + 1, x - scale);
    }
    if (k <= last)
        even += tap(k, x);
    const float sum = even + odd;
    // The stretched kernel's weights sum to roughly rate, so dividing by it restores about unit
    // gain.
    return sum / rate;
}

float VarispeedInterpolator::weight(double offset, float rate) const noexcept {
    const float r = rate > 1.0f ? rate : 1.0f;
    const auto distance = static_cast<float>(std::fabs(offset) * stepsPerUnit / static_cast<double>(r));
    if (distance >= static_cast<float>(halfWidth * stepsPerUnit))
        return 0.0f;
    const int j = static_cast<int>(distance);
    const float frac = distance - static_cast<float>(j);
    const float* entry = m_table.data() + j;
    return (entry[0] + (entry[1] - entry[0]) * frac) / r;
}

// Reduces the step by the greatest common divisor: 44,100 to 48,000 gives 147 / 160, reach 8,
// first tap -7, 16 taps and 2,560 weights. Clearing first leaves the bank empty on every early
// return.
void PolyphaseBank::build(int sourceRate, int outputRate, const VarispeedInterpolator& filter) {
    m_weights.clear();
    m_weights.shrink_to_fit();
    if (sourceRate <= 0 || outputRate <= 0 || sourceRate == outputRate)
        return;
    const int common = std::gcd(sourceRate, outputRate);
    m_numerator = static_cast<std::uint32_t>(sourceRate / common);
    m_denominator = static_cast<std::uint32_t>(outputRate / common);
    const double rate = static_cast<double>(m_numerator) / m_denominator;
    // The taps filtered() reads for any fraction: those closer than its reach.
    const auto reach = static_cast<int>(std::ceil(VarispeedInterpolator::halfWidth * std::max(rate, 1.0)));
    m_first = 1 - reach;
    m_taps = 2 * reach;
    if (static_cast<std::size_t>(m_taps) * m_denominator > maxWeights)
        return;
    m_weights.resize(static_cast<std::size_t>(m_taps) * m_denominator);
    for (std::uint32_t phase = 0; phase < m_denominator; ++phase) {
        // Each tap's offset is the read position's fraction minus the tap's frame offset, which is
        // the offset weight() expects.
        const double fraction = static_cast<double>(phase) / m_denominator;
        for (int t = 0; t < m_taps; ++t)
            m_weights[phase * static_cast<std::size_t>(m_taps) + static_cast<std::size_t>(t)] =
                filter.weight(fraction - (m_first + t), static_cast<float>(rate));
    }
}

// Requires a built, non-empty bank and a phase below the denominator, since the weight row starts
// at phase * m_taps.
float PolyphaseBank::sample(const void* samples, std::uint32_t frames, std::int64_t index,
                            std::uint32_t phase) const noexcept {
    const float* w = m_weights.data() + static_cast<std::size_t>(phase) * static_cast<std::size_t>(m_taps);
    const std::int64_t first = index + m_first;
    if (first >= 0 && first + m_taps <= static_cast<std::int64_t>(frames)) {
        // Four running sums, so consecutive taps do not wait for each other's addition.
        const auto base = static_cast<std::size_t>(first);
        const auto taps = static_cast<std::size_t>(m_taps);
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        std::size_t t = 0;
        for (; t + 4 <= taps; t += 4) {
            a += loadSample(samples, base + t) * w[t];
            b += loadSample(samples, base + t + 1) * w[t + 1];
            c += loadSample(samples, base + t + 2) * w[t + 2];
            d += loadSample(samples, base + t + 3) * w[t + 3];
        }
        // Tap counts are always even but need not be a multiple of four, such as 18 at a reach of
        // 9.
        for (; t < taps; ++t)
            a += loadSample(samples, base + t) * w[t];
        return (a + b) + (c + d);
    }
    // Near either end of the buffer.
    float sum = 0.0f;
    for (int t = 0; t < m_taps; ++t) {
        const std::int64_t k = first + t;
        if (k >= 0 && k < static_cast<std::int64_t>(frames))
            sum += loadSample(samples, static_cast<std::size_t>(k)) * w[t];
    }
    return sum;
}

}  // namespace tappino
