// The steam locomotive: whistle (harmonic pipe tone with steam breath), exhaust and steam hisses
// (shaped, filtered noise), rod clanks and the air pump's knocks (struck metal bodies).
#include <cmath>

#include "Biquad.h"
#include "Random.h"
#include "Recipes.h"
#include "Strike.h"
#include "Whistle.h"

namespace tappino::soundgen {

namespace {

// Noise shaped by a rise of `attack`, a hold until `end - release`, and a linear release.
Samples hiss(Random& r, double seconds, double attack, double release, double low, double high) {
    // A high pass at `low` after a low pass at `high` keeps the band between them.
    Samples out = highPassed(lowPassed(whiteNoise(r, seconds), high), low);
    // The envelope is a linear rise over `attack`, a hold, and a linear fall to 0 at `seconds`;
    // the max keeps it from going negative. For seconds 1.0, attack 0.015 and release 0.35 it is
    // full from 15 ms to 0.65 s. `attack` must be non-zero.
    shapeBy(out, [=](double t) {
        return std::min(1.0, t / attack) *
               (t < seconds - release ? 1.0 : std::max(0.0, (seconds - t) / release));
    });
    return out;
}

Samples slWhistle(Random& r) {
    const double f = 620.0 * r.jitter(0.01);
    return whistle(r, {f}, r.range(1.35, 1.5), 0.35);
}

Samples slDraft(Random& r) {
    Samples out = lowPassed(whiteNoise(r, 0.4), 900 * r.jitter(0.08));
    // The draft rises over 8 ms and falls to about 0.001 at 0.28 s, leaving a quiet tail in the
    // 0.4 s buffer.
    shapeBy(out, [](double t) { return std::min(1.0, t / 0.008) * std::exp(-6.9 * t / 0.28); });
    // The resonance is computed from `out` before mixAt changes it, so the 300 Hz body colours the
    // unmixed puff.
    mixAt(out, resonate(out, {{300 * r.jitter(0.05), 1.0, 0.08}}), 0, 0.1);
    return out;
}

Samples slDrain(Random& r) {
    const double seconds = r.range(1.0, 1.15);
    Samples out = hiss(r, seconds, 0.015, 0.35, 1500, 11000);
    // Both hiss layers share the drawn length, so they end together. The band-passed one brightens
    // the core near 5 kHz.
    mixAt(out, bandPassed(hiss(r, seconds, 0.015, 0.35, 3000, 8000), 5000, 1.5), 0, 1.0);
    // Sputters come at up to 60 per second, densest at 0.1 s and thinning to none at the end.
    Samples sputter = crackle(r, seconds, 60, 0.002, [=](double t) { return bump(t, 0, 0.1, seconds); });
    mixAt(out, lowPassed(std::move(sputter), 3000), 0, 0.6);
    return out;
}

Samples slRod(Random& r) {
    Samples out = silence(0.5);
    const Body rod{
        {{310, 1.0, 0.25}, {760, 0.7, 0.2}, {1420, 0.5, 0.15}, {2350, 0.35, 0.1}, {3700, 0.2, 0.08}},
        5000,
        0.002,
        0.3};
    strike(out, r, 0.002, 1.0, rod, 0.04);
    // The second clank of the same rod comes 0.15 to 0.19 s later at 0.7.
    strike(out, r, r.range(0.15, 0.19), 0.7, rod, 0.04);
    return out;
}

Samples slSafetyValve(Random& r) {
    const double seconds = r.range(1.35, 1.5);
    Samples out = hiss(r, seconds, 0.02, 0.4, 1000, 12000);
    const double f = 1450 * r.jitter(0.03);
    // The pipe wavers at 3 Hz by ±0.4%, e.g. ±5.8 Hz around 1450 Hz.
    Samples pipe = tone(
        seconds, [=](double t) { return f * (1.0 + 0.004 * std::sin(2 * std::numbers::pi * 3.0 * t)); },
        [=](double t) {
            // Same shape as hiss at 0.15, with a 50 ms rise and a 0.4 s release, so pipe and hiss
            // fade out together.
            return 0.15 * std::min(1.0, t / 0.05) *
                   (t < seconds - 0.4 ? 1.0 : std::max(0.0, (seconds - t) / 0.4));
        });
    mixAt(out, pipe, 0);
    return out;
}

Samples slCompressor(Random& r) {
    // The air pump's two strokes: the valve snaps open, a rushing intake, then a knock as the piston
    // turns.
    Samples out = silence(1.0);
    const Body knock{{{180, 1.0, 0.12}, {520, 0.6, 0.1}, {1300, 0.3, 0.06}}, 2500, 0.004, 0.3};
    const Body valve{{{1150, 1.0, 0.04}, {2700, 0.6, 0.03}}, 6000, 0.002, 0.3};
    // The valve snaps once, right at the start, before the first stroke.
    strike(out, r, 0.001, 0.4, valve, 0.05);
    double at = 0.0;
    for (int stroke = 0; stroke < 2; ++stroke) {
        const double length = r.range(0.3, 0.36);
        // The rush centre is 1800 Hz on the first stroke and 1200 Hz on the second.
        Samples rush = bandPassed(whiteNoise(r, length), 1800 - 600 * stroke, 0.8);
        shapeBy(rush, [=](double t) { return bump(t, 0, 0.6 * length, length); });
        mixAt(out, rush, at, 0.8);
        // Each knock lands as its rush ends. The next stroke waits 0.12 to 0.16 s after that. The
        // second knock can fall at up to 0.88 s, so the 1 s buffer cuts its ring short.
        strike(out, r, at + length, 1.0, knock, 0.05);
        at += length + r.range(0.12, 0.16);
    }
    return out;
}

}  // namespace

// All steam sounds use Shape::long_ and sit 2 to 5 LU above typingLufs, that is -27 to -24 LUFS.
std::vector<Recipe> steamRecipes() {
    return {
        {"slWhistle", Shape::long_, typingLufs + 5, slWhistle},
        {"slDraft", Shape::long_, typingLufs + 3, slDraft},
        {"slDrain", Shape::long_, typingLufs + 2, slDrain},
        {"slRod", Shape::long_, typingLufs + 3, slRod},
        {"slSafetyValve", Shape::long_, typingLufs + 3, slSafetyValve},
        {"slCompressor", Shape::long_, typingLufs + 3, slCompressor},
    };
}

}  // namespace tappino::soundgen
