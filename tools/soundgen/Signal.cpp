/*
 * Basic signal building blocks, all at 44.1 kHz doubles. The generators (silence, noise, tone,
 * crackle) allocate buffers sized by framesFor. mixAt and shapeBy change a buffer in place. bump,
 * fadingOut and glide are time functions that the recipes pass in as envelopes and pitch curves.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Random.h"

namespace tappino::soundgen {

namespace {
constexpr double ln1000 = 6.907755278982137;
}

std::size_t framesFor(double seconds) {
    // Negative times give 0 frames. Rounding maps 0.004 s to 176.4 and so to 176 frames.
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * sampleRate)));
}

Samples silence(double seconds) {
    return Samples(framesFor(seconds), 0.0);
}

Samples whiteNoise(Random& random, double seconds) {
    Samples out(framesFor(seconds));
    for (double& s : out)
        s = random.bipolar();
    return out;
}

void mixAt(Samples& dst, const Samples& src, double atSeconds, double gain) {
    const std::size_t start = framesFor(atSeconds);
    // The loop stops at the end of either buffer. A start past the end of dst adds nothing.
    for (std::size_t i = 0; i < src.size() && start + i < dst.size(); ++i)
        dst[start + i] += gain * src[i];
}

void applyDecay(Samples& samples, double attack, double t60) {
    // This is the per-sample factor whose product over t60 * sampleRate samples is 1/1000. For t60
    // = 0.12 that is after 5292 samples.
    const double fall = std::exp(-ln1000 / (t60 * sampleRate));
    double level = 1.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The rise reaches about 63% at t = attack and about 95% at 3 attack.
        const double rise = attack > 0 ? 1.0 - std::exp(-t / attack) : 1.0;
        samples[i] *= rise * level;
        level *= fall;
    }
}

Samples tone(double seconds, const std::function<double(double)>& freq,
             const std::function<double(double)>& amp) {
    Samples out(framesFor(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = amp(t) * std::sin(phase);
        // The phase is accumulated from the running frequency, so a gliding pitch stays continuous
        // with no clicks. The single wrap keeps it bounded as long as freq stays below the sample
        // rate.
        phase += 2.0 * std::numbers::pi * freq(t) / sampleRate;
        if (phase > 2.0 * std::numbers::pi)
            phase -= 2.0 * std::numbers::pi;
    }
    return out;
}

std::function<double(double)> glide(double from, double to, double tau) {
    // At t = 0 the exponent is 1, giving `from`. As t grows the exponent falls toward 0, giving
    // `to`. The pitch moves geometrically, not linearly, between them.
    return [=](double t) { return to * std::pow(from / to, std::exp(-t / tau)); };
}

double bump(double t, double start, double peak, double end) {
    // Outside (start, end) the result is 0. The formulas expect start < peak < end.
    if (t <= start || t >= end)
        return 0;
    if (t < peak)
        return 0.5 - 0.5 * std::cos(std::numbers::pi * (t - start) / (peak - start));
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - peak) / (end - peak));
}

double fadingOut(double t, double end, double fade) {
    // Only the falling half of the bump is used, from end - fade down to end.
    return t <= end - fade ? 1.0 : bump(t, end - 2.0 * fade, end - fade, end);
}

Samples crackle(Random& random, double seconds, double rate, double grainSeconds,
                const std::function<double(double)>& density) {
    Samples out(framesFor(seconds));
    // Grains are at least one frame long.
    const std::size_t grain = std::max<std::size_t>(1, framesFor(grainSeconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Each sample starts a grain with probability rate * density(t) / sampleRate. For 160 per
        // second at density 1 that is about 0.0036. Grains can overlap and add.
        if (random.uniform() >= rate * density(t) / sampleRate)
            continue;
        const double amp = random.range(0.2, 1.0);
        for (std::size_t k = 0; k < grain && i + k < out.size(); ++k) {
            // Each grain starts at a random level in [0.2, 1) and dies away quadratically over its
            // length.
            const double fade = 1.0 - static_cast<double>(k) / static_cast<double>(grain);
            out[i + k] += amp * fade * fade * random.bipolar();
        }
    }
    return out;
}

}  // namespace tappino::soundgen

namespace tappino::soundgen {

void shapeBy(Samples& samples, const std::function<double(double)>& env) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] *= env(static_cast<double>(i) / sampleRate);
}

}  // namespace tappino::soundgen

namespace tappino::soundgen {

double meanOf(const Samples& samples) {
    double sum = 0;
    for (double v : samples)
        sum += v;
    // An empty buffer has mean 0.
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

Samples minusMean(Samples samples) {
    // The buffer is taken by value and returned with its mean removed.
    const double mean = meanOf(samples);
    for (double& v : samples)
        v -= mean;
    return samples;
}

}  // namespace tappino::soundgen
