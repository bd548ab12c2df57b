/*
 * Reads 32-bit float WAV files and measures their samples: spectra, levels and envelope features.
 * Spectrum windows one segment once and keeps both the windowed samples, for an exact DFT at any
 * frequency, and a zero-padded FFT grid; peakNear finds a coarse maximum on the grid and refines
 * it on the exact DFT, and peaksAbove pairs bandMax with peakNear. The envelope measures split a
 * take into short blocks, take each block's peak and give levels in dB relative to the take's
 * overall peak.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

namespace tappino::soundtest {

namespace {

// Reads `size` bytes at `at` as a little-endian integer, most significant byte first into the
// shift; bytes 0x10 0x00 give 16. There is no bounds check, so callers must keep within b.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// In-place iterative radix-2 FFT; n must be a power of two, which magnitudes ensures. The first
// loop puts elements in bit-reversed order (for n = 8, index 1 = 001 swaps with 4 = 100); the
// second combines halves with butterflies whose twiddle w steps through exp(-2πik/len).
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Zero-pads to the next power of two n and returns the first n/2 magnitudes, bin i lying at
// i·rate/n Hz; an empty input gives n = 1 and no bins.
std::vector<double> magnitudes(const std::vector<double>& x) {
    std::size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    std::copy(x.begin(), x.end(), a.begin());
    fft(a);
    std::vector<double> mag(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
        mag[i] = std::abs(a[i]);
    return mag;
}

}  // namespace

// A missing or unreadable file yields an empty vector.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<WavFile> parseWav(std::vector<std::uint8_t> bytes) {
    WavFile w;
    w.bytes = std::move(bytes);
    const auto& b = w.bytes;
    // The RIFF size field must equal the file size minus its 8-byte header.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || le(b, 4, 4) != b.size() - 8)
        return std::nullopt;
    bool haveFmt = false, haveData = false;
    std::size_t at = 12;
    // Each chunk is a 4-byte id and a 4-byte size followed by its body.
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const std::uint32_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk claiming more bytes than remain makes the whole file invalid.
        if (body + size > b.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            haveFmt = true;
            w.fmtSize = size;
            w.formatTag = static_cast<std::uint16_t>(le(b, body, 2));
            w.channels = static_cast<std::uint16_t>(le(b, body + 2, 2));
            w.sampleRate = le(b, body + 4, 4);
            w.byteRate = le(b, body + 8, 4);
            w.blockAlign = static_cast<std::uint16_t>(le(b, body + 12, 2));
            w.bitsPerSample = static_cast<std::uint16_t>(le(b, body + 14, 2));
        } else if (id == "fact" && size >= 4) {
            w.factFrames = le(b, body, 4);
        } else if (id == "data" && haveFmt && w.bitsPerSample == 32 && size % 4 == 0) {
            haveData = true;
            w.samples.resize(size / 4);
            for (std::size_t i = 0; i < w.samples.size(); ++i)
                w.samples[i] = std::bit_cast<float>(le(b, body + 4 * i, 4));
        }
        // RIFF pads odd-sized bodies with one byte.
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData)
        return std::nullopt;
    return w;
}

double noteHz(const std::string& note) {
    // Each letter stands at its semitone offset from C, with spaces for the black keys; "Ds5"
    // gives 2 + 1 = 3 in octave 5, MIDI 12·6 + 3 = 75, which is 6 semitones over A4 (69), so
    // 440·√2 ≈ 622.25 Hz. The octave is read as the last single digit.
    static const std::string letters = "C D EF G A B";
    const int semitone = static_cast<int>(letters.find(note.at(0))) + (note.at(1) == 's' ? 1 : 0);
    const int octave = note.back() - '0';
    return 440.0 * std::pow(2.0, (12 * (octave + 1) + semitone - 69) / 12.0);
}

Spectrum::Spectrum(const std::vector<float>& samples, double startSeconds, double seconds) {
    // Start and length are clamped to the samples, so a segment past the end is empty.
    const auto start = std::min(samples.size(), static_cast<std::size_t>(startSeconds * rate));
    const auto length = std::min(samples.size() - start, static_cast<std::size_t>(seconds * rate));
    m_windowed.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(length));
        m_windowed[i] = hann * static_cast<double>(samples[start + i]);
    }
    // Twice zero-padded: the grid still lands four points on every main lobe.
    std::vector<double> padded(m_windowed);
    // The max with 1 keeps the FFT input non-empty for an empty segment.
    padded.resize(2 * std::max<std::size_t>(length, 1), 0.0);
    m_grid = magnitudes(padded);
    // The grid holds n/2 bins of an n-point FFT, so the spacing is rate/n; a 0.5 s segment has
    // 22050 samples, padded to 44100 and then to 65536, giving about 0.67 Hz per bin.
    m_binHz = rate / static_cast<double>(2 * m_grid.size());
}

// An exact DFT at hz: a phasor rotated by one sample's phase step per windowed sample, costing one
// pass per call.
double Spectrum::magnitudeAt(double hz) const {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const std::complex<double> step(std::cos(w), -std::sin(w));
    std::complex<double> phasor(1.0), sum(0.0);
    for (double x : m_windowed) {
        sum += x * phasor;
        phasor *= step;
    }
    return std::abs(sum);
}

double Spectrum::bandMax(double hz, double cents) const {
    const double low = hz * std::pow(2.0, -cents / 1200.0), high = hz * std::pow(2.0, cents / 1200.0);
    double best = 0;
    // Only grid points at i·binHz within [low, high] count; a band with none gives 0.
    for (auto i = static_cast<std::size_t>(std::ceil(low / m_binHz));
         i < m_grid.size() && static_cast<double>(i) * m_binHz <= high; ++i)
        best = std::max(best, m_grid[i]);
    return best;
}

std::pair<double, double> Spectrum::peakNear(double hz, double cents) const {
    const double low = hz * std::pow(2.0, -cents / 1200.0), high = hz * std::pow(2.0, cents / 1200.0);
    // Coarse step: the highest grid bin in the band, or the first bin at or above low when the
    // band holds none.
    auto bestBin = static_cast<std::size_t>(std::ceil(low / m_binHz));
    for (std::size_t i = bestBin; i < m_grid.size() && static_cast<double>(i) * m_binHz <= high; ++i)
        if (m_grid[i] > m_grid[bestBin])
            bestBin = i;
    // Golden-section search between the neighbouring grid points.
    double a = std::max(low, (static_cast<double>(bestBin) - 1.0) * m_binHz);
    double b = std::min(high, (static_cast<double>(bestBin) + 1.0) * m_binHz);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = magnitudeAt(c), fd = magnitudeAt(d);
    // Each step keeps the side with the larger exact magnitude and needs one new evaluation; 16
    // steps shrink the bracket to about 0.618^16 ≈ 0.00045 of its width, well under 0.01 Hz for a
    // 0.67 Hz grid.
    for (int i = 0; i < 16; ++i) {
        if (fc < fd) {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = magnitudeAt(d);
        } else {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = magnitudeAt(c);
        }
    }
    // The midpoint of the final bracket, with its exact magnitude.
    const double found = 0.5 * (a + b);
    return {magnitudeAt(found), found};
}

double Spectrum::strongest() const {
    double best = 0;
    // Starts above 20 Hz so DC and sub-audio content never win.
    for (auto i = static_cast<std::size_t>(20.0 / m_binHz) + 1; i < m_grid.size(); ++i)
        best = std::max(best, m_grid[i]);
    return best;
}

std::vector<double> Spectrum::peaksAbove(double floor) const {
    std::vector<double> found;
    for (auto i = static_cast<std::size_t>(20.0 / m_binHz) + 1; i < m_grid.size(); ++i) {
        if (m_grid[i] < floor)
            continue;
        const double hz = static_cast<double>(i) * m_binHz;
        // A grid point counts if it reaches the floor and is the maximum within ±35 cents; its
        // frequency is then refined. Points are scanned from low to high.
        if (m_grid[i] >= bandMax(hz, 35.0))
            found.push_back(peakNear(hz, 35.0).second);
    }
    return found;
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * static_cast<double>(s);
    // An empty take reads as 0.
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double peak(const std::vector<float>& samples) {
    double p = 0;
    for (float s : samples)
        p = std::max(p, static_cast<double>(std::abs(s)));
    return p;
}

double spectralCentroid(const std::vector<float>& samples) {
    // The whole take goes into one unwindowed FFT.
    const auto mag = magnitudes(std::vector<double>(samples.begin(), samples.end()));
    const double binHz = rate / static_cast<double>(2 * mag.size());
    double weighted = 0, total = 0;
    for (std::size_t i = 0; i < mag.size(); ++i) {
        weighted += static_cast<double>(i) * binHz * mag[i];
        total += mag[i];
    }
    return total > 0 ? weighted / total : 0;
}

double activeSeconds(const std::vector<float>& samples) {
    // The last sample at or above 1 % of the peak (-40 dB) marks the end; a take with no samples
    // gives 0.
    const double floor = peak(samples) * 0.01;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(static_cast<double>(samples[i])) >= floor)
            last = i;
    return static_cast<double>(last) / rate;
}

namespace {

double dbRe(double level, double reference) {
    // Silence gives -inf rather than a log of zero.
    return level > 0 ? 20.0 * std::log10(level / reference) : -std::numeric_limits<double>::infinity();
}

// The peak of each block of `frames` samples.
std::vector<double> blockPeaks(const std::vector<float>& samples, std::size_t frames) {
    // Rounds up, so the last block may be shorter.
    std::vector<double> out((samples.size() + frames - 1) / frames, 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i / frames] = std::max(out[i / frames], std::abs(static_cast<double>(samples[i])));
    return out;
}

}  // namespace

double secondsToReach(const std::vector<float>& samples, double db) {
    // -20 dB is a tenth of the peak; a tone starting 20 ms late first reaches it at about sample
    // 882, which is 0.02 s. On an all-zero take the level is 0 and the first sample already meets
    // it, giving 0.
    const double level = peak(samples) * std::pow(10.0, db / 20.0);
    std::size_t i = 0;
    while (i < samples.size() && std::abs(static_cast<double>(samples[i])) < level)
        ++i;
    return static_cast<double>(i) / rate;
}

double laterBlowDb(const std::vector<float>& samples, double afterSeconds) {
    // Blocks are 44 samples (0.001·44100 truncated), and the scan starts at block
    // afterSeconds/0.001, which is 30 for 0.03 s. A block counts when it is at least 10^(3/20) ≈
    // 1.41 times the loudest of the three blocks before it.
    const auto blocks = blockPeaks(samples, static_cast<std::size_t>(0.001 * rate));
    double loudest = 0;
    for (auto k = static_cast<std::size_t>(afterSeconds / 0.001); k < blocks.size(); ++k) {
        const double before = std::max({blocks[k - 1], blocks[k - 2], blocks[k - 3]});
        if (blocks[k] >= std::pow(10.0, 3.0 / 20.0) * before)
            loudest = std::max(loudest, blocks[k]);
    }
    return dbRe(loudest, peak(samples));
}

double endStepDb(const std::vector<float>& samples, double lastSeconds) {
    const std::size_t frames = static_cast<std::size_t>(0.0005 * rate);
    const auto blocks = blockPeaks(samples, frames);
    // What sounds from each block on, to the end.
    std::vector<double> after(blocks.size() + 1, 0.0);
    // Suffix maximum: after[k] is the loudest block from k to the end, with after[size] = 0.
    for (std::size_t k = blocks.size(); k-- > 0;)
        after[k] = std::max(after[k + 1], blocks[k]);
    // Blocks are 22 samples; 0.02 s spans the last 40 blocks.
    const auto last = static_cast<std::size_t>(lastSeconds / 0.0005);
    double loudest = 0;
    for (std::size_t k = blocks.size() > last ? blocks.size() - last : 0; k < blocks.size(); ++k) {
        // A block is a step when everything from three blocks on stays under a tenth (-20 dB) of
        // it. The final blocks, having fewer than three blocks after them, compare against
        // silence, so a take that stops while loud counts.
        const double rest = k + 3 <= blocks.size() ? after[k + 3] : 0.0;
        if (rest < 0.1 * blocks[k])
            loudest = std::max(loudest, blocks[k]);
    }
    return dbRe(loudest, peak(samples));
}

std::vector<double> strongPartials(const std::vector<float>& samples, double startSeconds, double seconds,
                                   double db) {
    const Spectrum spectrum(samples, startSeconds, seconds);
    // The floor is the strongest magnitude scaled by db; -20 dB keeps peaks above a tenth of it.
    return spectrum.peaksAbove(spectrum.strongest() * std::pow(10.0, db / 20.0));
}

}  // namespace tappino::soundtest
