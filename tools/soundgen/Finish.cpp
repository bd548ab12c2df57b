/*
 * Shapes a raw recipe take into its final form in a fixed order. It caps the length, then
 * band-limits with two high-pass and two low-pass sections. It cuts the quiet tail, removes the
 * mean, fades both ends, corrects any leftover offset, and scales to the target loudness under the
 * peak ceiling. The tail cut needs the filtered peak, and the fades need the final length. The
 * gain is measured on the faded signal, so the steps cannot be reordered.
 */
#include "Finish.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Biquad.h"
#include "Loudness.h"

namespace tappino::soundgen {

namespace {

// Largest absolute sample; 0 for an empty or silent take.
double peakOf(const Samples& s) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// Rises from 0 at i = 0 to 1 as i reaches n; for n = 4, i = 2 gives 0.5.
double raisedCosine(std::size_t i, std::size_t n) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
}

}  // namespace

std::vector<float> finish(Samples samples, const Finish& how) {
    if (samples.size() > framesFor(how.maxSeconds))
        samples.resize(framesFor(how.maxSeconds));
    // Fourth-order high-pass at 25 Hz and low-pass at 16 kHz.
    for (Biquad f : {Biquad::highPass(25.0, 0.5412), Biquad::highPass(25.0, 1.3066),
                     Biquad::lowPass(16000.0, 0.5412), Biquad::lowPass(16000.0, 1.3066)})
        f.processAll(samples);

    const double peak = peakOf(samples);
    // A silent or empty take comes back as zeros, at least one sample long, before the ceiling
    // could divide by a zero peak.
    if (peak <= 0) {
        samples.assign(std::max<std::size_t>(samples.size(), 1), 0.0);
        return {samples.begin(), samples.end()};
    }
    // With tailDb = -50 the floor is peak × 0.00316.
    const double floor = peak * std::pow(10.0, how.tailDb / 20.0);
    std::size_t end = samples.size();
    // end never drops below 1, so at least one sample survives.
    while (end > 1 && std::abs(samples[end - 1]) < floor)
        --end;
    const std::size_t fadeOut = framesFor(how.fadeOut);
    // The fall runs over fadeOut frames past the last sample above the floor, unless the take ends
    // sooner.
    samples.resize(std::min(samples.size(), end + fadeOut));
    // Mean removal after the filters settles what little DC the tail cut leaves.
    samples = minusMean(std::move(samples));

    const std::size_t n = samples.size();
    // Both fades are capped at half the length so they never overlap.
    const std::size_t rise = std::min(framesFor(how.fadeIn), n / 2);
    for (std::size_t i = 0; i < rise; ++i)
        samples[i] *= raisedCosine(i, rise);
    const std::size_t fall = std::min(fadeOut, n / 2);
    // Counts back from the end, so the last sample gets raisedCosine(0, fall) = 0.
    for (std::size_t i = 0; i < fall; ++i)
        samples[n - 1 - i] *= raisedCosine(i, fall);
    // What the fades left of an offset goes with a bell-shaped correction that keeps both ends at 0.
    const double offset = meanOf(samples);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] -= 2.0 * offset * raisedCosine(2 * std::min(i, n - 1 - i), n - 1);
    // Forces exact zeros that the fades and correction reach only up to rounding.
    samples.front() = 0.0;
    samples.back() = 0.0;

    const double loudness = momentaryMaxLufs(std::span<const double>(samples), sampleRate);
    // At the -1 dB ceiling this is 0.891 / peak.
    const double ceiling = std::pow(10.0, peakCeilingDb / 20.0) / peakOf(samples);
    // Example: a target of -27 LUFS against a measured -21 asks for 10^(-6/20) ≈ 0.50, unless the
    // ceiling is lower.
    const double gain = std::min(std::pow(10.0, (how.lufs - loudness) / 20.0), ceiling);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(samples[i] * gain);
    return out;
}

}  // namespace tappino::soundgen
