#include "Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Biquad.h"
#include "Modal.h"
#include "PluckedString.h"
#include "Random.h"
#include "Strike.h"

namespace tappino::soundgen {

namespace {

// A requested length, or the voice's own when none (0) is asked for.
double lengthOr(double requested, double own) {
    return requested > 0 ? requested : own;
}

// Semitones above C2: most of the voices' constants are laid out along this axis.
double semitonesAboveC2(double freq) {
    return 12.0 * std::log2(freq / 65.40639132514966);
}

double along(double freq, double atC2, double perOctave, double low, double high) {
    return std::clamp(atC2 * std::pow(2.0, perOctave * semitonesAboveC2(freq) / 12.0), low, high);
}

// Additive piano: stiff-string partials (stretched by inharmonicity, the fundamental kept exact),
// each on two slightly detuned strings for the double decay, a hammer that favours low partials and
// skips those near its striking point, and the thump of the hammer itself.
Samples piano(double f0, Random& random, double length) {
    const double seconds = lengthOr(length, std::clamp(0.9 - 0.009 * semitonesAboveC2(f0), 0.45, 0.9));
    Samples out = silence(seconds);
    const double b = along(f0, 1.2e-4, 0.75, 1e-4, 3e-3);
    const double t1 = along(f0, 7.0, -0.75, 0.9, 7.0);
    const double cut = 1400.0 + 1.6 * f0;
    std::vector<Mode> modes;
    for (int n = 1; n <= 48; ++n) {
        const double k = n;
        const double fn = k * f0 * std::sqrt((1.0 + b * k * k) / (1.0 + b));
        if (fn > 12000.0)
            break;
        const double strikePoint = std::abs(std::sin(std::numbers::pi * k / 7.3));
        const double amp = (0.25 + strikePoint) / std::pow(k, 0.8) / (1.0 + (fn / cut) * (fn / cut));
        const double rate = 6.9 / t1 * (1.0 + 0.08 * (k - 1.0)) + 6e-7 * fn * fn;
        const double detune = std::pow(2.0, 0.3 / 1200.0);
        modes.push_back({fn / detune, 0.55 * amp, 6.9 / rate});
        modes.push_back({fn * detune, 0.45 * amp, 6.9 / (1.6 * rate)});
    }
    addModes(out, 0, modes, 0.0006);
    Samples hammer = burst(random, 0.03, std::min(4000.0, 3.0 * f0 + 1200.0), 0.008);
    mixAt(out, hammer, 0, 0.15);
    addModes(out, 0, {{95.0, 0.08, 0.08}, {160.0, 0.05, 0.05}});
    return out;
}

// How far below C4 a note lies, 0 (C4 and up) to 1 (C2): the bass strings and bars carry more of
// their sound in the upper partials, which is what small speakers still play.
double bassness(double freq) {
    return std::clamp((24.0 - semitonesAboveC2(freq)) / 24.0, 0.0, 1.0);
}

// The wound bass strings sound their harmonics far longer and stronger than a soft pluck of a plain
// string would give: added as modes on the harmonic series, so the tuning stays exact.
void addBassHarmonics(Samples& out, double f0, double t60, double strength) {
    const double low = bassness(f0);
    if (low <= 0)
        return;
    std::vector<Mode> harmonics;
    for (int k = 2; k <= 12 && k * f0 < 3000.0; ++k)
        harmonics.push_back(
            {k * f0, strength * low / std::sqrt(static_cast<double>(k)), t60 / (1.0 + 0.15 * k)});
    addModes(out, 0, harmonics, 0.0008);
}

// Plucked strings: the harp rings long and bright, the pizzicato dies fast through a wooden body.
Samples harp(double f0, Random& random, double length) {
    const double st = semitonesAboveC2(f0);
    const double seconds = lengthOr(length, std::clamp(0.75 - 0.008 * st, 0.35, 0.75));
    const double t60 = along(f0, 4.0, -0.45, 0.9, 4.0);
    Samples out = pluck(random, {f0, seconds, t60, std::clamp(0.45 - 0.006 * st, 0.1, 0.45), 0.28, 0.3});
    addBassHarmonics(out, f0, std::min(t60, 1.2), 0.5);
    return out;
}

Samples pizzicato(double f0, Random& random, double length) {
    const double seconds = lengthOr(length, std::clamp(0.5 - 0.004 * semitonesAboveC2(f0), 0.3, 0.5));
    const double t60 = along(f0, 1.1, -0.35, 0.35, 1.1);
    Samples out = pluck(random, {f0, seconds, t60, 0.45, 0.18, 0.35});
    addBassHarmonics(out, f0, t60, 0.3);
    for (Biquad f : {Biquad::peak(280.0, 2.0, 6.0), Biquad::peak(470.0, 2.0, 4.0), Biquad::lowPass(4500.0)})
        f.processAll(out);
    return out;
}

// Bars: free modes of the bar over a resonator; the makers tune the marimba's second mode to two
// octaves and the xylophone's to a twelfth, the glockenspiel's steel bars keep their natural ratios.
struct Bar {
    std::array<double, 4> ratios;
    std::array<double, 4> amps;
    std::array<double, 4> decays;  // of the fundamental's t60
    double t60;
    double mallet;    // contact time constant
    double clickCut;  // mallet noise
    double clickGain;
    double seconds;
    double tube = 0;  // the resonator tube's answer at the fundamental, swelling in after the blow
};

Samples bar(double f0, Random& random, const Bar& b, double length) {
    Samples out = silence(lengthOr(length, b.seconds));
    std::vector<Mode> modes;
    for (std::size_t i = 0; i < b.ratios.size(); ++i)
        modes.push_back({f0 * b.ratios[i], b.amps[i], b.t60 * b.decays[i]});
    addModes(out, 0, modes, b.mallet);
    if (b.tube > 0)
        addModes(out, 0, {{f0, b.tube, 1.3 * b.t60}}, 0.008);
    mixAt(out, burst(random, 0.01, b.clickCut, 0.002), 0, b.clickGain);
    return out;
}

Samples marimba(double f0, Random& random, double length) {
    const double st = semitonesAboveC2(f0);
    // The bars' fundamentals lie low up to G4 (the tubes sing them): the upper modes grow from there.
    const double low = std::clamp((31.0 - st) / 24.0, 0.0, 1.0);
    return bar(f0, random,
               {{1.0, 4.0, 9.9, 15.8},
                {1.0, 0.22 + 0.8 * low, 0.06 + 0.4 * low, 0.02 + 0.15 * low},
                {1.0, 0.3 + 0.3 * low, 0.12 + 0.2 * low, 0.06 + 0.1 * low},
                along(f0, 1.8, -0.4, 0.35, 1.8),
                std::clamp(0.0025 - 0.00004 * st, 0.0008, 0.0025),
                900.0,
                0.04,
                std::clamp(0.6 - 0.007 * st, 0.28, 0.6),
                0.5 - 0.3 * low},
               length);
}

Samples xylophone(double f0, Random& random, double length) {
    const double st = semitonesAboveC2(f0);
    return bar(f0, random,
               {{1.0, 3.0, 6.0, 9.6},
                {1.0, 0.3, 0.12, 0.05},
                {1.0, 0.35, 0.2, 0.1},
                along(f0, 1.6, -0.3, 0.25, 1.0),
                0.0004,
                6000.0,
                0.12,
                std::clamp(0.8 - 0.01 * st, 0.32, 0.5),
                0.2},
               length);
}

Samples glockenspiel(double f0, Random& random, double length) {
    const double st = semitonesAboveC2(f0);
    return bar(f0, random,
               {{1.0, 2.756, 5.404, 8.933},
                {1.0, 0.3, 0.12, 0.05},
                {1.0, 0.45, 0.25, 0.15},
                along(f0, 6.0, -0.25, 1.0, 2.2),
                0.0002,
                9000.0,
                0.08,
                std::clamp(1.0 - 0.01 * st, 0.42, 0.55)},
               length);
}

}  // namespace

std::optional<Voice> voiceForPrefix(std::string_view prefix) {
    static constexpr std::pair<std::string_view, Voice> table[] = {
        {"pn", Voice::piano},     {"hp", Voice::harp},         {"mb", Voice::marimba},
        {"xy", Voice::xylophone}, {"gl", Voice::glockenspiel}, {"pz", Voice::pizzicato},
    };
    for (const auto& [p, v] : table)
        if (p == prefix)
            return v;
    return std::nullopt;
}

std::optional<double> noteFrequency(std::string_view note) {
    static constexpr std::string_view letters = "C D EF G A B";
    if (note.size() < 2 || note.size() > 3)
        return std::nullopt;
    const auto letter = letters.find(note[0]);
    if (letter == std::string_view::npos || note[0] == ' ')
        return std::nullopt;
    int semitone = static_cast<int>(letter);
    std::size_t pos = 1;
    if (note[pos] == 's') {
        ++semitone;
        ++pos;
    }
    if (pos + 1 != note.size() || note[pos] < '0' || note[pos] > '9')
        return std::nullopt;
    const int midi = 12 * (note[pos] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

const ChordVoicing& chordVoicing(Voice voice) {
    // An open E-flat major chord in each instrument's own register (the notes all lie in its scale).
    static const ChordVoicing table[] = {
        {Voice::piano, {"Ds3", "As3", "G4", "As4", "Ds5"}, 0.0, 1.1},
        {Voice::harp, {"Ds3", "As3", "Ds4", "G4", "As4", "Ds5"}, 0.045, 1.1},
        {Voice::marimba, {"Ds4", "G4", "As4", "Ds5"}, 0.0, 0.8},
        {Voice::xylophone, {"Ds6", "G6", "As6"}, 0.0, 0.5},
        {Voice::glockenspiel, {"Ds6", "G6", "As6", "Ds7"}, 0.0, 0.9},
        {Voice::pizzicato, {"Ds3", "As3", "G4", "Ds5"}, 0.012, 0.6},
    };
    for (const auto& v : table)
        if (v.voice == voice)
            return v;
    return table[0];
}

Samples renderNote(Voice voice, double freq, Random& random, double seconds) {
    switch (voice) {
        case Voice::piano:
            return piano(freq, random, seconds);
        case Voice::harp:
            return harp(freq, random, seconds);
        case Voice::marimba:
            return marimba(freq, random, seconds);
        case Voice::xylophone:
            return xylophone(freq, random, seconds);
        case Voice::glockenspiel:
            return glockenspiel(freq, random, seconds);
        case Voice::pizzicato:
            return pizzicato(freq, random, seconds);
    }
    return {};
}

Samples renderChord(Voice voice, Random& random) {
    const ChordVoicing& chord = chordVoicing(voice);
    Samples out;
    double at = 0;
    for (std::string_view note : chord.notes) {
        // All notes ring to the chord's end: a note stopping early would click in the middle.
        Samples one = renderNote(voice, noteFrequency(note).value_or(440.0), random, chord.seconds - at);
        if (out.size() < framesFor(at) + one.size())
            out.resize(framesFor(at) + one.size(), 0.0);
        mixAt(out, one, at);
        at += chord.strum;
    }
    return out;
}

}  // namespace tappino::soundgen
