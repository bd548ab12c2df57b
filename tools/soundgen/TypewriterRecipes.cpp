// The typewriter: typebar strikes (a steel bar's ring plus the platen's thud), the margin bell
// (modal), the carriage return (a ratchet of small clicks ending in a heavy stop) and the feed knob.
#include <cmath>

#include "Biquad.h"
#include "Random.h"
#include "Recipes.h"
#include "Strike.h"

namespace tappino::soundgen {

namespace {

const Body typebar{
    {{1850, 1.0, 0.06}, {2750, 0.8, 0.05}, {4400, 0.5, 0.04}, {6300, 0.3, 0.03}}, 10000, 0.003, 0.5};
const Body platen{{{180, 0.8, 0.04}, {390, 0.5, 0.03}, {820, 0.3, 0.02}}, 2000, 0.004, 0.3};
const Body pawl{{{2800, 1.0, 0.012}, {4500, 0.7, 0.01}, {6900, 0.3, 0.008}}, 12000, 0.001, 0.15};

Samples typebarStrike(Random& r) {
    Samples out = silence(0.2);
    // Every letter has its own typebar: the ring differs more from take to take than the platen.
    strike(out, r, 0, 1.0, typebar, 0.1);
    strike(out, r, r.range(0.0005, 0.002), 0.8, platen, 0.05);
    strike(out, r, r.range(0.035, 0.05), 0.15, pawl, 0.05);  // the carriage steps on
    return out;
}

Samples twBell(Random& r) {
    Samples out = silence(0.95);
    const double f = 2100 * r.jitter(0.01);
    // A small dome bell: its partials lie off the harmonic series.
    addModes(out, 0.001, {{f, 1.0, 1.3}, {f * 2.45, 0.4, 0.9}, {f * 4.34, 0.4, 0.75}, {f * 6.45, 0.1, 0.3}},
             0.0002);
    strike(out, r, 0, 0.1, pawl, 0.05);
    return out;
}

Samples twReturn(Random& r) {
    Samples out = silence(0.95);
    const Body lever{{{240, 1.0, 0.06}, {600, 0.6, 0.05}, {1500, 0.4, 0.03}}, 4000, 0.003, 0.3};
    strike(out, r, 0.002, 0.7, lever, 0.05);
    const double stop = r.range(0.62, 0.7);
    double at = 0.05;
    while (at < stop - 0.02) {
        const double progress = (at - 0.05) / (stop - 0.05);
        strike(out, r, at, 0.25 + 0.2 * std::sin(std::numbers::pi * progress), pawl, 0.06);
        at += 0.035 - 0.02 * std::sin(std::numbers::pi * progress);
    }
    Samples slide = bandPassed(whiteNoise(r, stop), 1200, 0.8);
    shapeBy(slide, [=](double t) { return 0.1 * bump(t, 0.03, 0.3, stop); });
    mixAt(out, slide, 0);
    const Body stopBody{
        {{160, 1.0, 0.1}, {420, 0.7, 0.08}, {1900, 0.4, 0.06}, {3100, 0.3, 0.05}}, 6000, 0.004, 0.3};
    strike(out, r, stop, 1.0, stopBody, 0.04);
    return out;
}

Samples twSpace(Random& r) {
    Samples out = silence(0.18);
    const Body bar{{{220, 1.0, 0.05}, {480, 0.6, 0.04}, {1100, 0.3, 0.03}}, 2500, 0.004, 0.3};
    strike(out, r, 0, 1.0, bar, 0.1);
    strike(out, r, r.range(0.012, 0.02), 0.4, pawl, 0.1);
    return out;
}

Samples twFeed(Random& r) {
    Samples out = silence(0.36);
    double at = 0.002;
    for (int tooth = 0; tooth < 3; ++tooth) {
        strike(out, r, at, 0.8 - 0.1 * tooth, pawl, 0.05);
        at += r.range(0.08, 0.1);
    }
    Samples paper = bandPassed(whiteNoise(r, 0.34), 2500, 0.7);
    shapeBy(paper, [](double t) { return 0.04 * bump(t, 0, 0.05, 0.32); });
    mixAt(out, paper, 0);
    return out;
}

}  // namespace

std::vector<Recipe> typewriterRecipes() {
    return {
        {"typewriter", Shape::key, typingLufs, typebarStrike},
        {"twStrike", Shape::key, typingLufs, typebarStrike},
        {"twBell", Shape::other, typingLufs + 4, twBell},
        {"twReturn", Shape::other, typingLufs + 3, twReturn},
        {"twSpace", Shape::key, typingLufs + 1, twSpace},
        {"twFeed", Shape::other, typingLufs + 1, twFeed},
    };
}

}  // namespace tappino::soundgen
