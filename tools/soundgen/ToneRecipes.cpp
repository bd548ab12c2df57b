// Tonal sounds: interface blips, mouth pops and bubbles (gliding sines), the bell (modal), and the
// single piano and xylophone tones (the keyed instruments' own voices).
#include <cmath>

#include "Biquad.h"
#include "Instruments.h"
#include "Random.h"
#include "Recipes.h"
#include "Strike.h"

namespace tappino::soundgen {

namespace {

// A soft electronic blip: a sine with a little of its octave and twelfth, quick rise, clean fall
// (faded to nothing by its end, where a cut would tick).
void blip(Samples& dst, double at, double freq, double seconds, double gain) {
    auto envelope = [=](double t, double decay) {
        return std::min(1.0, t / 0.002) * std::exp(-t / (decay * seconds)) *
               fadingOut(t, seconds, 0.3 * seconds);
    };
    Samples one = tone(
        seconds, [=](double) { return freq; }, [=](double t) { return envelope(t, 0.3); });
    Samples octave = tone(
        seconds, [=](double) { return 2.0 * freq; }, [=](double t) { return 0.25 * envelope(t, 0.15); });
    Samples twelfth = tone(
        seconds, [=](double) { return 3.0 * freq; }, [=](double t) { return 0.1 * envelope(t, 0.1); });
    mixAt(dst, one, at, gain);
    mixAt(dst, octave, at, gain);
    mixAt(dst, twelfth, at, gain);
}

Samples decide(Random&) {
    Samples out = silence(0.34);
    blip(out, 0, 1046.5, 0.09, 0.8);
    blip(out, 0.075, 1568.0, 0.26, 1.0);
    return out;
}

Samples cancel(Random&) {
    Samples out = silence(0.34);
    blip(out, 0, 784.0, 0.09, 1.0);
    blip(out, 0.085, 523.25, 0.25, 0.9);
    return out;
}

Samples switchTone(Random& r) {
    Samples out = silence(0.2);
    Samples sweep = tone(0.18, glide(660.0, 990.0, 0.012), [](double t) {
        return std::min(1.0, t / 0.001) * std::exp(-t / 0.045) * fadingOut(t, 0.18, 0.04);
    });
    mixAt(out, sweep, 0.0);
    mixAt(out, highPassed(burst(r, 0.01, 9000, 0.002), 2000), 0, 0.6);
    return out;
}

Samples eraser(Random& r) {
    // Two rubbing strokes: grainy band noise swelling and fading with each push of the hand.
    const double seconds = 0.3;
    Samples noise = bandPassed(whiteNoise(r, seconds), 2200 * r.jitter(0.05), 0.9);
    Samples grain = lowPassed(whiteNoise(r, seconds), 60);
    const double second = r.range(0.13, 0.15);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double first =
            std::min(1.0, t / 0.002) * (t < 0.12 ? 1.0 - 0.5 * t / 0.12 : std::exp(-(t - 0.12) / 0.01));
        const double stroke = 0.8 * bump(t, second - 0.01, second + 0.02, second + 0.14);
        noise[i] *= (first + stroke) * (0.6 + 8.0 * grain[i]);
    }
    return lowPassed(std::move(noise), 6000);
}

Samples pop(Random& r) {
    Samples out = tone(0.09, glide(950.0 * r.jitter(0.03), 380.0, 0.012),
                       [](double t) { return std::min(1.0, t / 0.0006) * std::exp(-6.9 * t / 0.06); });
    mixAt(out, burst(r, 0.01, 1500, 0.004), 0, 0.2);
    return out;
}

Samples bubble(Random& r) {
    // A bubble's resonance rises as it nears the surface.
    const double base = r.range(480.0, 680.0);
    Samples out = tone(
        0.1, [=](double t) { return base * (1.0 + 6.0 * t); },
        [](double t) { return std::min(1.0, t / 0.001) * std::exp(-6.9 * t / 0.07); });
    Samples overtone = tone(
        0.1, [=](double t) { return 2.1 * base * (1.0 + 6.0 * t); },
        [](double t) { return 0.15 * std::min(1.0, t / 0.001) * std::exp(-6.9 * t / 0.03); });
    mixAt(out, overtone, 0);
    return out;
}

Samples bell(Random& r) {
    // A cup bell's modes lie off the harmonic series (that is what makes it a bell, not an organ
    // pipe), with a soft hum an octave under the strike note.
    Samples out = silence(0.9);
    const double f = 1760.0;
    addModes(out, 0,
             {{f, 1.0, 1.1},
              {f * 2.63, 0.4, 0.8},
              {f * 4.28, 0.45, 0.7},
              {f * 6.55, 0.12, 0.3},
              {f * 0.5, 0.06, 0.9}},
             0.0002);
    mixAt(out, highPassed(burst(r, 0.005, 12000, 0.001), 3000), 0, 0.2);
    return out;
}

Samples piano(Random& r) {
    return renderNote(Voice::piano, *noteFrequency("C5"), r);
}
Samples xylophone(Random& r) {
    return renderNote(Voice::xylophone, *noteFrequency("C6"), r);
}

}  // namespace

std::vector<Recipe> toneRecipes() {
    return {
        {"pop", Shape::key, typingLufs, pop},
        {"bubble", Shape::key, typingLufs, bubble},
        {"decide", Shape::action, typingLufs + 4, decide},
        {"cancel", Shape::action, typingLufs + 3, cancel},
        {"switchTone", Shape::action, typingLufs, switchTone},
        {"eraser", Shape::action, typingLufs + 2, eraser},
        {"bell", Shape::other, -27, bell},
        {"piano", Shape::other, -26, piano},
        {"xylophone", Shape::other, -26, xylophone},
    };
}

}  // namespace tappino::soundgen
