#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tappino::soundtest {

inline constexpr double rate = 44100.0;

// A WAV file taken apart by hand, so that the test sees exactly what lies in the file.
struct WavFile {
    std::vector<std::uint8_t> bytes;
    std::uint16_t formatTag = 0, channels = 0, bitsPerSample = 0, blockAlign = 0;
    std::uint32_t sampleRate = 0, byteRate = 0;
    std::uint32_t fmtSize = 0;
    std::optional<std::uint32_t> factFrames;
    std::vector<float> samples;
};

std::vector<std::uint8_t> readBytes(const std::string& path);
// Parses RIFF/WAVE with fmt, fact and data chunks; no value when the layout is broken.
std::optional<WavFile> parseWav(std::vector<std::uint8_t> bytes);

// Equal temperament at A4 = 440 Hz for "C4", "Ds5", ... (letter, optional s, octave).
double noteHz(const std::string& note);

// |DFT| of a Hann-windowed segment: on a fine grid (zero-padded FFT) and at any frequency.
class Spectrum {
  public:
    Spectrum(const std::vector<float>& samples, double startSeconds, double seconds);
    double magnitudeAt(double hz) const;
    // The highest magnitude within ±cents of hz, and where it lies (refined to a fraction of a cent).
    std::pair<double, double> peakNear(double hz, double cents) const;
    // The largest grid magnitude within ±cents of hz.
    double bandMax(double hz, double cents) const;
    // The largest magnitude anywhere from 20 Hz up.
    double strongest() const;
    // Frequencies from 20 Hz up where the magnitude is at least `floor` and the largest within ±2 %.
    std::vector<double> peaksAbove(double floor) const;

  private:
    std::vector<double> m_windowed;
    std::vector<double> m_grid;  // magnitudes at multiples of m_binHz
    double m_binHz = 1;
};

double rms(const std::vector<float>& samples);
double peak(const std::vector<float>& samples);
// Amplitude-weighted mean frequency of the whole take.
double spectralCentroid(const std::vector<float>& samples);
// Seconds until the take has last been above -40 dB of its peak.
double activeSeconds(const std::vector<float>& samples);
// Seconds until the take first reaches `db` (negative) relative to its peak.
double secondsToReach(const std::vector<float>& samples, double db);
// The loudest later blow (dB re the peak) after the first `afterSeconds`: a 1 ms block whose peak
// rises 3 dB or more over the three blocks before it. -inf when there is none.
double laterBlowDb(const std::vector<float>& samples, double afterSeconds);
// The loudest step in the last `lastSeconds` (dB re the peak): a 0.5 ms block whose level is gone
// (20 dB down) within 1 ms and never comes back, faster than any fade or ring. -inf when none.
double endStepDb(const std::vector<float>& samples, double lastSeconds);
// The frequencies of the spectral peaks within `db` of the strongest, lowest first.
std::vector<double> strongPartials(const std::vector<float>& samples, double startSeconds, double seconds,
                                   double db);

}  // namespace tappino::soundtest
