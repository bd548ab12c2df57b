#include "PluckedString.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "Random.h"

namespace tappino::soundgen {

namespace {

using Complex = std::complex<double>;

// Phase delay in samples of the first-order all-pass (a + z^-1) / (1 + a z^-1) at w.
double allPassDelay(double a, double w) {
    const Complex z1 = std::polar(1.0, -w);
    return -std::arg((a + z1) / (1.0 + a * z1)) / w;
}

// The all-pass coefficient giving the wanted delay at w; the delay falls as a grows.
double allPassFor(double delay, double w) {
    double low = -0.999, high = 0.999;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        (allPassDelay(mid, w) > delay ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

}  // namespace

Samples pluck(Random& random, const Pluck& p) {
    const double w = 2.0 * std::numbers::pi * p.freq / sampleRate;
    const double period = sampleRate / p.freq;
    const double s = std::clamp(p.damping, 0.0, 0.5);
    // Loss filter (1 - s) + s z^-1: its delay and gain at the fundamental enter the tuning and decay.
    const Complex loss = (1.0 - s) + s * std::polar(1.0, -w);
    const double lossDelay = -std::arg(loss) / w;
    const double gain = std::pow(10.0, -3.0 / (p.freq * p.t60)) / std::abs(loss);
    const auto delayLine = static_cast<std::size_t>(std::floor(period - lossDelay - 0.1));
    const double a = allPassFor(period - lossDelay - static_cast<double>(delayLine), w);

    // The string's shape when let go: a triangle peaking at the pluck position (harmonic k gets
    // sin(k pi position) / k^2), roughened by a little noise and softened by the finger or plectrum.
    Samples combed(delayLine);
    const double apex = std::clamp(p.pluckPosition, 0.05, 0.5) * static_cast<double>(delayLine);
    const double hardness = std::clamp(p.brightness, 0.05, 1.0);
    double soft = 0;
    for (std::size_t i = 0; i < delayLine; ++i) {
        const double x = static_cast<double>(i);
        const double shape =
            x < apex ? x / apex
                     : (static_cast<double>(delayLine) - x) / (static_cast<double>(delayLine) - apex);
        const double rough = shape + (0.01 + 0.1 * hardness) * random.bipolar();
        soft = (1.0 - hardness) * soft + hardness * rough;
        combed[i] = soft;
    }
    // No DC: the loop would keep it circulating, and the final high-pass would turn it into a thump.
    combed = minusMean(std::move(combed));

    Samples out(framesFor(p.seconds), 0.0);
    std::vector<double> ring(delayLine, 0.0);
    std::size_t pos = 0;
    double lossPrev = 0, apIn = 0, apOut = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double back = ring[pos];
        const double lossed = gain * ((1.0 - s) * back + s * lossPrev);
        lossPrev = back;
        const double tuned = a * lossed + apIn - a * apOut;
        apIn = lossed;
        apOut = tuned;
        const double y = (n < combed.size() ? combed[n] : 0.0) + tuned;
        ring[pos] = y;
        pos = pos + 1 == delayLine ? 0 : pos + 1;
        out[n] = y;
    }
    return out;
}

}  // namespace tappino::soundgen
