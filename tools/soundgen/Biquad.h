#pragma once

#include <functional>
#include <vector>

namespace tappino::soundgen {

// A second-order filter section with the usual audio shapes; frequencies in Hz at the sound rate.
class Biquad {
  public:
    static Biquad lowPass(double freq, double q = 0.7071);
    static Biquad highPass(double freq, double q = 0.7071);
    static Biquad bandPass(double freq, double q);  // 0 dB at the centre
    static Biquad peak(double freq, double q, double gainDb);
    // Any section, from its transfer function (b0 + b1/z + b2/z²) / (a0 + a1/z + a2/z²).
    static Biquad withCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);

    double process(double x);
    void processAll(std::vector<double>& samples);
    void reset();

  private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Filters samples in place through one biquad of each listed kind, a shorthand for recipes.
std::vector<double> lowPassed(std::vector<double> samples, double freq, double q = 0.7071);
std::vector<double> highPassed(std::vector<double> samples, double freq, double q = 0.7071);
std::vector<double> bandPassed(std::vector<double> samples, double freq, double q);

}  // namespace tappino::soundgen

namespace tappino::soundgen {

// A band-pass whose centre follows freq(t) sample by sample (a state-variable filter): whooshes,
// whizzes and strokes whose colour moves.
std::vector<double> sweptBandPass(const std::vector<double>& samples,
                                  const std::function<double(double)>& freq, double q);

}  // namespace tappino::soundgen
