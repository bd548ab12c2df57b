/*
 * Builds modal sounds from lists of modes, each a frequency, amplitude and 60 dB decay time.
 * addModes rings the modes freely into an existing buffer from a given time. resonate instead
 * drives them with an excitation through two-pole filters. scaled shifts a mode list in frequency
 * and decay to vary takes.
 */
#include "Modal.h"

#include <cmath>
#include <numbers>

namespace tappino::soundgen {

namespace {
// ln(1000): a 60 dB fall is a factor of 1000 in amplitude.
constexpr double ln1000 = 6.907755278982137;
constexpr double highestMode = 16000.0;
}  // namespace

void addModes(Samples& dst, double atSeconds, const std::vector<Mode>& modes, double attack) {
    const std::size_t start = framesFor(atSeconds);
    if (start >= dst.size())
        return;
    const std::size_t count = dst.size() - start;
    const double riseStep = attack > 0 ? std::exp(-1.0 / (attack * sampleRate)) : 0.0;
    for (const Mode& m : modes) {
        if (m.freq <= 0 || m.freq >= highestMode || m.amp == 0)
            continue;
        // A rotating phasor: the decaying sine costs one complex multiply per sample.
        const double w = 2.0 * std::numbers::pi * m.freq / sampleRate;
        // Per-sample decay, chosen so that r raised to the power t60 × sampleRate equals 1/1000.
        const double r = std::exp(-ln1000 / (m.t60 * sampleRate));
        const double stepRe = r * std::cos(w), stepIm = r * std::sin(w);
        double re = m.amp, im = 0.0, rise = 1.0;
        for (std::size_t i = 0; i < count; ++i) {
            // With attack 0, riseStep is 0, so rise is 0 from the second sample on and the hit is
            // at full level at once.
            dst[start + i] += im * (1.0 - rise);
            const double nextRe = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = nextRe;
            rise *= riseStep;
            // Stops once the mode is 140 dB below its start.
            if (re * re + im * im < 1e-14 * m.amp * m.amp)
                break;
        }
    }
}

Samples resonate(const Samples& excitation, const std::vector<Mode>& modes) {
    Samples out(excitation.size(), 0.0);
    for (const Mode& m : modes) {
        if (m.freq <= 0 || m.freq >= highestMode)
            continue;
        const double w = 2.0 * std::numbers::pi * m.freq / sampleRate;
        const double r = std::exp(-ln1000 / (m.t60 * sampleRate));
        const double a1 = 2.0 * r * std::cos(w), a2 = -r * r;
        // Scaling by sin(w) cancels the 1/sin(w) in the two-pole impulse response r^n
        // sin((n+1)w)/sin(w).
        const double gain = m.amp * std::sin(w);  // an impulse rings the mode at amplitude amp
        double y1 = 0, y2 = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double y = gain * excitation[i] + a1 * y1 + a2 * y2;
            out[i] += y;
            y2 = y1;
            y1 = y;
        }
    }
    return out;
}

// Works on its own copy, so the caller's list is left unchanged.
std::vector<Mode> scaled(std::vector<Mode> modes, double ratio, double decayScale) {
    for (Mode& m : modes) {
        m.freq *= ratio;
        m.t60 *= decayScale;
    }
    return modes;
}

}  // namespace tappino::soundgen
