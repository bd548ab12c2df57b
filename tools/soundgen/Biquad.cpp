/*
 * Provides second-order IIR filters for the sound generator. The factories build low-pass,
 * high-pass, band-pass and peak coefficients from a frequency and Q. The constructor divides them
 * by a0, and process applies the difference equation, keeping the two previous inputs and outputs
 * as state. The free helpers filter a copy of a whole buffer with a fresh filter. sweptBandPass
 * uses a separate trapezoidal state-variable band-pass whose centre frequency may change on every
 * sample.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Signal.h"

namespace tappino::soundgen {

namespace {

struct Angle {
    // cosW is the cosine of the normalised angular frequency; alpha is sin(w) / (2q), and the
    // factories use both.
    double cosW, alpha;
};

Angle angleFor(double freq, double q) {
    // Capping at 0.45 × sampleRate keeps w at or below 0.9π, short of the Nyquist angle.
    const double nyquistSafe = std::min(freq, 0.45 * sampleRate);
    const double w = 2.0 * std::numbers::pi * nyquistSafe / sampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

// Dividing every coefficient by a0 normalises a0 to 1, so process needs no division.
Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : m_b0(b0 / a0), m_b1(b1 / a0), m_b2(b2 / a0), m_a1(a1 / a0), m_a2(a2 / a0) {}

Biquad Biquad::lowPass(double freq, double q) {
    const auto [c, alpha] = angleFor(freq, q);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad Biquad::highPass(double freq, double q) {
    const auto [c, alpha] = angleFor(freq, q);
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad Biquad::bandPass(double freq, double q) {
    const auto [c, alpha] = angleFor(freq, q);
    return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad Biquad::peak(double freq, double q, double gainDb) {
    const auto [c, alpha] = angleFor(freq, q);
    // A = 10^(gain/40): +6 dB gives A ≈ 1.41, and the centre gain is A², about 2.
    const double a = std::pow(10.0, gainDb / 40.0);
    return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
}

Biquad Biquad::withCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0, b1, b2, a0, a1, a2};
}

double Biquad::process(double x) {
    // The new output mixes the current and two past inputs with the two past outputs; the state
    // shifts after the sum.
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

void Biquad::processAll(std::vector<double>& samples) {
    for (double& s : samples)
        s = process(s);
}

void Biquad::reset() {
    // Clears the history so the next sample starts the filter from silence.
    m_x1 = m_x2 = m_y1 = m_y2 = 0;
}

// The buffer is taken by value and filtered in place by a filter with zero state, then returned.
std::vector<double> lowPassed(std::vector<double> samples, double freq, double q) {
    Biquad::lowPass(freq, q).processAll(samples);
    return samples;
}

std::vector<double> highPassed(std::vector<double> samples, double freq, double q) {
    Biquad::highPass(freq, q).processAll(samples);
    return samples;
}

std::vector<double> bandPassed(std::vector<double> samples, double freq, double q) {
    Biquad::bandPass(freq, q).processAll(samples);
    return samples;
}

}  // namespace tappino::soundgen

namespace tappino::soundgen {

std::vector<double> sweptBandPass(const std::vector<double>& samples,
                                  const std::function<double(double)>& freq, double q) {
    std::vector<double> out(samples.size());
    double ic1 = 0, ic2 = 0;
    const double k = 1.0 / q;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // freq gets the time in seconds. Clamping to 20 Hz up to 0.45 × sampleRate keeps tan
        // finite and positive.
        const double f = std::clamp(freq(static_cast<double>(i) / sampleRate), 20.0, 0.45 * sampleRate);
        const double g = std::tan(std::numbers::pi * f / sampleRate);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v1 = a1 * ic1 + g * a1 * (samples[i] - ic2);
        const double v2 = ic2 + g * v1;
        // Each integrator's state moves to twice its new output minus its old state, as
        // trapezoidal integration requires.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        out[i] = k * v1;  // band output scaled to 0 dB at the centre
    }
    return out;
}

}  // namespace tappino::soundgen
