// Everyday and nature sounds: water (rising bubble resonances), glass and metal (modal rings),
// snaps and pops (noise bursts through body resonances), rustles and crunches (crackle: sparse noise
// grains through band filters), whooshes (band-swept noise) and rumbles (low-passed noise).
#include <cmath>

#include "Biquad.h"
#include "Random.h"
#include "Recipes.h"
#include "Strike.h"
#include "Whistle.h"

namespace tappino::soundgen {

namespace {

// A drop or a splash leaves a bubble whose note rises quickly: a gliding sine.
Samples dropNote(double from, double to, double t60) {
    // The pitch glides from `from` to `to` with a 12 ms time constant; for a 1:2.3 rise it is
    // within about 4% of `to` after 36 ms. The amplitude rises linearly over 1 ms, then falls as
    // exp(-6.9 t / t60), about 0.001 (-60 dB) at t60. The tone is t60 long, so it stops only once
    // it is near silence.
    return tone(t60, glide(from, to, 0.012),
                [=](double t) { return std::min(1.0, t / 0.001) * std::exp(-6.9 * t / t60); });
}

// The bubble note starts 4 ms in and rises to 2 to 2.6 times its start, e.g. 700 Hz toward about
// 1.6 kHz. The 4 ms high-passed click at time 0 marks the impact just before the note.
Samples waterDrop(Random& r) {
    Samples out = silence(0.25);
    const double f = r.range(650.0, 900.0);
    mixAt(out, dropNote(f, f * r.range(2.0, 2.6), 0.12), 0.004);
    mixAt(out, highPassed(burst(r, 0.004, 9000, 0.001), 3000), 0, 0.15);
    return out;
}

// The bucket body rings first, at time 0. A band-passed splash follows 2 ms later, then a drop
// note rising 1.8 times at 10 ms. The 1 s buffer bounds how long the modes may ring, since mixAt
// drops anything past its end.
Samples metalDrip(Random& r) {
    Samples out = silence(1.0);
    const Body bucket{
        {{430, 0.6, 0.9}, {1120, 1.0, 0.7}, {1980, 0.6, 0.5}, {2870, 0.4, 0.4}, {4150, 0.2, 0.25}},
        5000,
        0.0015,
        0.2};
    strike(out, r, 0, 1.0, bucket, 0.02);
    mixAt(out, bandPassed(burst(r, 0.03, 8000, 0.01), 3000, 0.8), 0.002, 0.3);
    const double f = r.range(900.0, 1200.0);
    mixAt(out, dropNote(f, f * 1.8, 0.08), 0.01, 0.25);
    return out;
}

Samples stoneSkip(Random& r) {
    Samples out = silence(0.95);
    // Each skip comes sooner and quieter than the last. With gap 0.2 the skips land at 0, 0.2,
    // 0.34 and 0.438 s with gains 1, 0.72, 0.52 and 0.37. Even with gap 0.24 the last 0.15 s burst
    // ends by about 0.68 s, inside the 0.95 s buffer.
    double at = 0, gap = r.range(0.2, 0.24), gain = 1.0;
    for (int skip = 0; skip < 4; ++skip) {
        mixAt(out, bandPassed(burst(r, 0.15, 9000, 0.07), 1800 * r.jitter(0.1), 0.7), at, gain);
        const double f = r.range(450.0, 650.0);
        mixAt(out, dropNote(f, f * 2.2, 0.09), at + 0.01, 0.35 * gain);
        at += gap;
        gap *= 0.7;
        gain *= 0.72;
    }
    return out;
}

Samples foamPop(Random& r) {
    // The crackle's 0.4 s length sets the length of the output. Grains come at up to 160 per
    // second, densest at 30 ms and gone by 0.38 s. Bubble notes start at most 0.3 s in and last 15
    // ms, so they fit.
    Samples grains = crackle(r, 0.4, 160, 0.0004, [](double t) { return bump(t, 0, 0.03, 0.38); });
    Samples out = highPassed(std::move(grains), 2000);
    for (int i = 0; i < 4; ++i) {
        const double f = r.range(2000.0, 4000.0);
        // The first bubble bursts as the sound starts.
        mixAt(out, dropNote(f, f * 1.3, 0.015), i == 0 ? 0.001 : r.range(0.0, 0.3), 0.3);
    }
    return out;
}

// The body strike and the two hand modes both start at 2 ms, so the crack and the hollow answer
// begin together.
Samples fingerSnap(Random& r) {
    Samples out = silence(0.15);
    // The crack of the finger on the palm, then the hollow of the hand answering it.
    const Body snap{{{1800, 1.0, 0.035}, {2600, 0.8, 0.028}, {3400, 0.5, 0.018}}, 9000, 0.006, 0.5};
    strike(out, r, 0.002, 1.0, snap, 0.05);
    addModes(out, 0.002, {{250, 0.3, 0.05}, {820 * r.jitter(0.05), 0.25, 0.04}}, 0.0005);
    return out;
}

Samples nailClip(Random& r) {
    Samples out = silence(0.15);
    const Body blade{
        {{1700, 0.3, 0.03}, {3600, 1.0, 0.04}, {5800, 0.7, 0.03}, {8200, 0.4, 0.02}}, 14000, 0.0012, 0.5};
    strike(out, r, 0.002, 1.0, blade, 0.04);
    // A second, weaker strike of the same blade 10 to 16 ms later gives the clip its double click.
    strike(out, r, r.range(0.01, 0.016), 0.3, blade, 0.06);
    return out;
}

// These are four partials at non-integer ratios, each quieter and shorter than the one below. For
// f = 1250 and t60 = 1.2 they are 1250 Hz for 1.2 s, 2900 Hz for 0.84 s, 5312.5 Hz for 0.54 s and
// 8287.5 Hz for 0.36 s.
std::vector<Mode> glassModes(double f, double t60) {
    return {
        {f, 1.0, t60}, {f * 2.32, 0.5, 0.7 * t60}, {f * 4.25, 0.25, 0.45 * t60}, {f * 6.63, 0.1, 0.3 * t60}};
}

Samples glassFlick(Random& r) {
    Samples out = silence(0.95);
    // The fundamental's 1.2 s t60 is longer than the 0.95 s buffer, so the ring is still sounding
    // where the buffer ends.
    addModes(out, 0.002, glassModes(1250.0 * r.jitter(0.02), 1.2), 0.0002);
    mixAt(out, highPassed(burst(r, 0.004, 12000, 0.001), 2500), 0.001, 0.25);
    return out;
}

Samples coinGlass(Random& r) {
    Samples out = silence(0.9);
    // The glass pitch f is drawn once and shared by all six hits. Only the two added high modes
    // are jittered again on each hit.
    const double f = 1450.0 * r.jitter(0.02);
    // The hits bounce closer and softer, like a coin settling. With gap 0.15 they land at 0.001,
    // 0.151, 0.244, 0.302, 0.337 and 0.360 s, with mode amplitudes 1, 0.7, 0.49, 0.34, 0.24 and
    // 0.17.
    double at = 0.001, gap = r.range(0.15, 0.18), gain = 1.0;
    for (int hit = 0; hit < 6; ++hit) {
        std::vector<Mode> modes = glassModes(f, 0.7);
        modes.push_back({4800 * r.jitter(0.01), 0.5, 0.25});
        modes.push_back({8300 * r.jitter(0.01), 0.3, 0.2});
        modes.push_back({11500, 0.2, 0.12});
        for (Mode& m : modes)
            m.amp *= gain;
        addModes(out, at, modes, 0.0002);
        at += gap;
        gap *= 0.62;
        gain *= 0.7;
    }
    return out;
}

Samples suzuBell(Random& r) {
    // A pellet bell shaken three times; each shake is a burst of pellet hits on a bright shell.
    Samples out = silence(0.9);
    const std::vector<Mode> shell{
        {2600, 0.4, 0.3}, {3900, 1.0, 0.35}, {4750, 0.7, 0.3}, {6300, 0.5, 0.25}, {8900, 0.3, 0.15}};
    double at = 0.002;
    for (int shake = 0; shake < 3; ++shake) {
        // The three shakes start at gains 1.0, 0.8 and 0.6. Within a shake, each of the four hits
        // has 0.55 times the gain of the one before, e.g. 1, 0.55, 0.30, 0.17 in the first shake.
        double gain = 1.0 - 0.2 * shake;
        for (int hit = 0; hit < 4; ++hit) {
            std::vector<Mode> modes = scaled(shell, r.jitter(0.004));
            for (Mode& m : modes)
                m.amp *= gain * r.jitter(0.3);
            // Each hit draws its own spacing, so hit 1 lands 6 to 12 ms after the shake starts,
            // hit 2 12 to 24 ms and hit 3 18 to 36 ms. The hits stay in order but are unevenly
            // spaced.
            addModes(out, at + hit * r.range(0.006, 0.012), modes, 0.0001);
            gain *= 0.55;
        }
        // Shakes come 90 to 120 ms apart, so the third one starts by 0.242 s.
        at += r.range(0.09, 0.12);
    }
    return out;
}

Samples balloonPop(Random& r) {
    Samples out = silence(0.5);
    // A broadband burst, two low body modes near 90 and 170 Hz, and a quieter darker tail 5 ms
    // later.
    mixAt(out, burst(r, 0.2, 7000, 0.05), 0.001, 1.0);
    addModes(out, 0.001, {{90 * r.jitter(0.1), 0.6, 0.15}, {170, 0.3, 0.08}}, 0.0005);
    mixAt(out, burst(r, 0.5, 3000, 0.3), 0.005, 0.12);
    return out;
}

Samples batSwing(Random& r) {
    const double peak = r.range(0.2, 0.25);
    Samples noise = whiteNoise(r, 0.5);
    Samples out = sweptBandPass(
        noise, [=](double t) { return 400.0 + 1500.0 * bump(t, 0.0, peak, 0.5); }, 1.5);
    // The loudness starts at 20 ms, peaks together with the band centre, and ends 0.22 s after it.
    // With peak 0.22 it ends at 0.44 s, inside the 0.5 s noise.
    shapeBy(out, [=](double t) { return bump(t, 0.02, peak, peak + 0.22); });
    return out;
}

Samples firework(Random& r) {
    Samples out = silence(1.1);
    // The low boom is mixed at 2.5 and starts together with a bright crack and a 60 Hz mode. A
    // quieter second boom follows 0.3 to 0.4 s later.
    mixAt(out, lowPassed(burst(r, 0.8, 600, 0.4), 500), 0.001, 2.5);
    mixAt(out, burst(r, 0.1, 6000, 0.03), 0.001, 0.6);
    addModes(out, 0.001, {{60 * r.jitter(0.1), 0.5, 0.4}}, 0.002);
    mixAt(out, lowPassed(burst(r, 0.6, 500, 0.35), 400), r.range(0.3, 0.4), 0.3);
    Samples sparks = crackle(r, 0.8, 70, 0.001, [](double t) { return bump(t, 0, 0.2, 0.78); });
    // The 0.8 s spark crackle starts at 0.3 s, so it ends exactly at the 1.1 s end of the buffer.
    mixAt(out, highPassed(std::move(sparks), 1500), 0.3, 0.2);
    return out;
}

Samples thunder(Random& r) {
    const double seconds = 1.9;
    Samples crack = highPassed(burst(r, 0.5, 8000, 0.25), 500);
    Samples rumble = lowPassed(lowPassed(whiteNoise(r, seconds), 180), 400);
    // Noise low-passed twice at 3 Hz changes only slowly. It gives the rumble its rolling swells.
    Samples roll = lowPassed(lowPassed(whiteNoise(r, seconds), 3), 3);
    // The 1e-9 floor keeps the division below finite even if the roll were all zero.
    double rollPeak = 1e-9;
    for (double v : roll)
        rollPeak = std::max(rollPeak, std::abs(v));
    const double peakAt = r.range(0.25, 0.45);
    // rumble and roll are both framesFor(seconds) long, so roll[i] is in range. roll[i] / rollPeak
    // lies in [-1, 1], so the roll factor stays between 0.2 and 1.0 under an envelope that peaks
    // at 0.25 to 0.45 s and ends at 1.9 s.
    for (std::size_t i = 0; i < rumble.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        rumble[i] *= bump(t, 0.0, peakAt, seconds) * (0.6 + 0.4 * roll[i] / rollPeak);
    }
    Samples out = silence(seconds);
    mixAt(out, rumble, 0, 8.0);
    mixAt(out, crack, 0.001, 0.5);
    return out;
}

Samples steamWhistle(Random& r) {
    // One factor scales all three pitches, so the chord keeps its ratios. With k = 1.01 they
    // become 292.9, 368.65 and 439.35 Hz.
    const double k = r.jitter(0.01);
    return whistle(r, {290 * k, 365 * k, 435 * k}, r.range(1.05, 1.15), 0.25);
}

Samples skylark(Random& r) {
    Samples out = silence(0.85);
    // The first chirp starts at the key and at full strength, so the song answers the key at once;
    // the later ones swell as a lark's do.
    double at = 0.0;
    bool first = true;
    // Chirps are added while their start is before 0.75 s. A chirp starting just before that lasts
    // at most 85 ms, so it ends before 0.85 s and nothing is cut.
    while (at < 0.75) {
        const double length = r.range(0.04, 0.085);
        const double centre = r.range(3200.0, 5200.0), depth = r.range(300.0, 900.0),
                     rate = r.range(30.0, 60.0);
        const double slope = r.range(-8000.0, 8000.0);
        const double rise = first ? 0.004 : 0.3 * length;
        Samples syllable = tone(
            length,
            [=](double t) { return centre + slope * t + depth * std::sin(2 * std::numbers::pi * rate * t); },
            [=](double t) { return bump(t, 0, rise, length); });
        const double gain = r.range(0.5, 1.0);
        mixAt(out, syllable, at, first ? 1.0 : gain);
        at += length + r.range(0.01, 0.04);
        first = false;
    }
    return out;
}

Samples leaves(Random& r) {
    // Bamboo leaves brushing past one another in two gusts: dense dry ticks over a soft hiss.
    const double seconds = 0.65;
    const double second = r.range(0.24, 0.3);
    // The second gust starts 0.24 to 0.3 s in, while the first (peak 0.1 s, end 0.34 s) is still
    // fading. It peaks 0.12 s after it starts, at 0.7 strength, and ends at 0.62 s.
    auto gusts = [=](double t) { return bump(t, 0, 0.1, 0.34) + 0.7 * bump(t, second, second + 0.12, 0.62); };
    Samples grains = crackle(r, seconds, 1100, 0.0005, gusts);
    Samples out = bandPassed(grains, 3200 * r.jitter(0.05), 1.2);
    // grains feeds the 3.2 kHz band pass before it is moved into the 6.5 kHz one, so both bands
    // carry the same ticks.
    mixAt(out, bandPassed(std::move(grains), 6500 * r.jitter(0.05), 1.5), 0, 0.7);
    Samples bed = highPassed(whiteNoise(r, seconds), 2500);
    // The hiss follows the same gust curve at 0.08, so it swells and dies with the ticks.
    shapeBy(bed, [=](double t) { return 0.08 * gusts(t); });
    mixAt(out, bed, 0);
    return out;
}

Samples cloth(Random& r) {
    const double seconds = 0.42;
    Samples out = sweptBandPass(
        whiteNoise(r, seconds), [](double t) { return 2600.0 - 2000.0 * t; }, 0.9);
    shapeBy(out, [](double t) { return bump(t, 0, 0.06, 0.4); });
    Samples bristles = crackle(r, seconds, 500, 0.0005, [](double t) { return bump(t, 0, 0.08, 0.4); });
    mixAt(out, highPassed(std::move(bristles), 3000), 0, 0.5);
    return out;
}

Samples matcha(Random& r) {
    // A tap on a glass bottle: the glass rings and the air inside answers with a low hollow note.
    Samples out = silence(0.7);
    const double f = 1650 * r.jitter(0.02);
    // The three glass modes sit at 1, 2.6 and 4.5 times f, e.g. 1650, 4290 and 7425 Hz. They are
    // joined by an air mode near 300 Hz.
    addModes(out, 0.002,
             {{f, 1.0, 0.5}, {f * 2.6, 0.4, 0.35}, {f * 4.5, 0.2, 0.2}, {300 * r.jitter(0.03), 0.5, 0.25}},
             0.0003);
    mixAt(out, highPassed(burst(r, 0.004, 10000, 0.001), 2000), 0.001, 0.2);
    return out;
}

Samples orangePeel(Random& r) {
    const double seconds = 0.38;
    const double end = r.range(0.3, 0.36);
    // The dense fine grains (1500 per second, 0.25 ms each) reach full density in 5 ms and fade to
    // none at `end`, 0.3 to 0.36 s, before the 0.38 s buffer ends.
    Samples grains = crackle(r, seconds, 1500, 0.00025, [=](double t) { return bump(t, 0, 0.005, end); });
    Samples out = highPassed(std::move(grains), 1200);
    Samples tear = bandPassed(whiteNoise(r, seconds), 3000, 1.0);
    // The tearing noise uses the same envelope at 0.3, so it stops together with the grains.
    shapeBy(tear, [=](double t) { return 0.3 * bump(t, 0, 0.005, end); });
    mixAt(out, tear, 0);
    return out;
}

Samples takuanBite(Random& r) {
    const double seconds = 0.3;
    const double second = r.range(0.12, 0.15);
    // There are two crunches. The first is densest at 10 ms and gone by 0.12 s. The second starts
    // at `second` (0.12 to 0.15 s), is 0.6 as dense, and ends by 0.25 s.
    Samples grains = crackle(r, seconds, 2500, 0.0005, [=](double t) {
        return bump(t, 0, 0.01, 0.12) + 0.6 * bump(t, second, second + 0.01, second + 0.1);
    });
    Samples out = lowPassed(std::move(grains), 5000);
    // The 350 Hz resonance is taken from the low-passed grains before they are mixed back in. At
    // 0.03 it adds only a faint mouth colour.
    Samples mouth = resonate(out, {{350, 1.0, 0.05}});
    mixAt(out, mouth, 0, 0.03);
    return out;
}

Samples snowStep(Random& r) {
    const double seconds = 0.36;
    Samples grains = crackle(r, seconds, 1800, 0.0008, [](double t) { return bump(t, 0, 0.006, 0.28); });
    Samples out = lowPassed(grains, 4500);
    // The same grain pattern is heard twice: broadly low-passed and, at 1.5, narrowly around 1.2
    // kHz. A 90 Hz thump is added under both.
    mixAt(out, bandPassed(std::move(grains), 1200 * r.jitter(0.1), 2.0), 0, 1.5);
    addModes(out, 0.001, {{90, 0.4, 0.08}}, 0.003);
    return out;
}

Samples arrowWhiz(Random& r) {
    Samples out = silence(0.45);
    Samples puff = lowPassed(whiteNoise(r, 0.08), 1200);
    shapeBy(puff, [](double t) { return bump(t, 0, 0.003, 0.07); });
    mixAt(out, puff, 0, 1.0);
    const double hitAt = r.range(0.27, 0.31);
    // The whiz lasts until the hit. Its band centre rises from 2500 to 3500 Hz at 0.6 hitAt and
    // falls back to 2500 at the hit.
    Samples whiz = sweptBandPass(
        whiteNoise(r, hitAt), [=](double t) { return 2500.0 + 1000.0 * bump(t, 0.0, 0.6 * hitAt, hitAt); },
        5.0);
    shapeBy(whiz, [=](double t) { return bump(t, 0.02, 0.5 * hitAt, hitAt); });
    mixAt(out, whiz, 0, 1.2);
    const Body target{{{520, 1.0, 0.06}, {1300, 0.5, 0.04}, {2900, 0.2, 0.02}}, 5000, 0.002, 0.3};
    // The target is struck when the whiz ends, at 0.27 to 0.31 s, after the bow's puff at time 0.
    strike(out, r, hitAt, 0.8, target);
    return out;
}

}  // namespace

// Each entry gives an id, a shape, a loudness in LUFS and a render function. Thunder is the only
// one here given Shape::long_. findRecipe returns the first match across all families, so these
// ids must not repeat those of other families.
std::vector<Recipe> natureRecipes() {
    return {
        {"waterDrop", Shape::other, -26, waterDrop},
        {"metalDrip", Shape::other, -25, metalDrip},
        {"stoneSkip", Shape::other, -25, stoneSkip},
        {"foamPop", Shape::other, -28, foamPop},
        {"fingerSnap", Shape::other, -28.5, fingerSnap},
        {"nailClip", Shape::other, -28, nailClip},
        {"glassFlick", Shape::other, -26, glassFlick},
        {"coinGlass", Shape::other, -25, coinGlass},
        {"suzuBell", Shape::other, -25, suzuBell},
        {"balloonPop", Shape::other, -24.5, balloonPop},
        {"batSwing", Shape::other, -25, batSwing},
        {"firework", Shape::other, -22.5, firework},
        {"thunder", Shape::long_, -22.5, thunder},
        {"steamWhistle", Shape::other, -24, steamWhistle},
        {"skylark", Shape::other, -26, skylark},
        {"leaves", Shape::other, -27, leaves},
        {"cloth", Shape::other, -27, cloth},
        {"matcha", Shape::other, -26, matcha},
        {"orangePeel", Shape::other, -27, orangePeel},
        {"takuanBite", Shape::other, -26, takuanBite},
        {"snowStep", Shape::other, -26, snowStep},
        {"arrowWhiz", Shape::other, -25, arrowWhiz},
    };
}

}  // namespace tappino::soundgen
