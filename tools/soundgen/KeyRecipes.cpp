// Key switches and keyboard keys: a blow on the key's plastic or wooden body (Strike), a bottom-out,
// sometimes a click leaf or a stabiliser wire, and a far lighter blow when the key comes back up (at
// least 15 dB under the press: louder, it doubles every key under fast typing).
#include "Random.h"
#include "Recipes.h"
#include "Strike.h"

namespace tappino::soundgen {

namespace {

// Each key of a board rings a little differently: its modes move on their own, not all together, so
// that the takes stay apart now that the key-up no longer sets them apart.
Body ownKey(Body body, Random& r) {
    // Each mode's frequency and amplitude get their own jitter draw, so the modes shift apart
    // rather than together.
    for (Mode& m : body.modes) {
        m.freq *= r.jitter(0.06);
        m.amp *= r.jitter(0.25);
    }
    return body;
}

// Two blows on the same tick body 4 ms apart, the second at 0.35, give a doubled click with no
// key-up.
Samples click(Random& r) {
    Samples out = silence(0.06);
    const Body tick{{{3200, 1.0, 0.012}, {5100, 0.7, 0.01}, {7400, 0.5, 0.008}}, 12000, 0.0015, 0.5};
    strike(out, r, 0, 1.0, tick);
    strike(out, r, 0.004, 0.35, tick);
    return out;
}

// A loud leaf snap at 3.5, the bottom-out 13 ms later, and the leaf again at 85 ms for the return.
// 0.45 / 3.5 puts the return about 17.8 dB under the press.
Samples blueSwitch(Random& r) {
    Samples out = silence(0.13);
    const Body leaf{{{4200, 1.0, 0.01}, {6100, 0.8, 0.008}, {2900, 0.5, 0.012}}, 14000, 0.0012, 0.6};
    const Body bottom{{{300, 0.5, 0.03}, {1100, 1.0, 0.03}, {2100, 0.6, 0.025}}, 5000, 0.004, 0.3};
    strike(out, r, 0, 3.5, leaf);
    strike(out, r, 0.013, 0.4, bottom);
    strike(out, r, 0.085, 0.45, leaf);
    return out;
}

// The key-up at 0.12 sits 20·log10(0.12) ≈ 18.4 dB under the press, inside the 15 dB rule.
Samples redSwitch(Random& r) {
    Samples out = silence(0.12);
    const Body bottom{
        {{260, 0.5, 0.04}, {800, 1.0, 0.035}, {1500, 0.7, 0.03}, {2600, 0.4, 0.02}}, 4000, 0.004, 0.3};
    strike(out, r, 0, 1.0, bottom);
    strike(out, r, 0.08, 0.12, bottom);
    return out;
}

// ownKey gives each take its own mode set, and the key-up time is drawn from r.range between 75
// and 90 ms.
Samples thock(Random& r) {
    Samples out = silence(0.14);
    const Body body = ownKey(
        {{{380, 1.0, 0.05}, {640, 0.6, 0.04}, {1150, 0.35, 0.03}, {2300, 0.15, 0.02}}, 2500, 0.006, 0.3}, r);
    strike(out, r, 0, 1.0, body, 0.04);
    strike(out, r, r.range(0.075, 0.09), 0.12, body, 0.04);
    return out;
}

// The key-up at 0.11 is about 19.2 dB under the press.
Samples creamy(Random& r) {
    Samples out = silence(0.12);
    const Body body = ownKey({{{420, 1.0, 0.04}, {720, 0.6, 0.03}, {1250, 0.25, 0.02}}, 1200, 0.01, 0.2}, r);
    strike(out, r, 0, 1.0, body, 0.04);
    strike(out, r, r.range(0.07, 0.085), 0.11, body, 0.04);
    return out;
}

// A second blow 5 to 8 ms after the first, at 0.7, gives the rattle before the key-up at 0.12.
Samples clacky(Random& r) {
    Samples out = silence(0.12);
    const Body body{
        {{650, 0.4, 0.03}, {1700, 1.0, 0.03}, {2900, 0.9, 0.025}, {4300, 0.6, 0.02}}, 11000, 0.002, 0.5};
    strike(out, r, 0, 1.0, body, 0.04);
    strike(out, r, r.range(0.005, 0.008), 0.7, body, 0.04);
    strike(out, r, r.range(0.065, 0.08), 0.12, body, 0.04);
    return out;
}

// The shortest take. Its key-up comes 40 to 50 ms after the press, at 0.11.
Samples laptop(Random& r) {
    Samples out = silence(0.07);
    const Body body{{{1300, 0.6, 0.022}, {2600, 1.0, 0.018}, {4100, 0.6, 0.014}}, 8000, 0.003, 0.3};
    strike(out, r, 0, 1.0, body, 0.04);
    strike(out, r, r.range(0.04, 0.05), 0.11, body, 0.04);
    return out;
}

// A single blow with no key-up.
Samples woodKey(Random& r) {
    Samples out = silence(0.13);
    const Body wood{
        {{720, 1.0, 0.06}, {1980, 0.6, 0.035}, {3650, 0.3, 0.02}, {5400, 0.15, 0.015}}, 6000, 0.002, 0.3};
    strike(out, r, 0, 1.0, wood, 0.05);
    return out;
}

// Besides the block's blow, a 110 Hz mode, an octave under its lowest mode, rings in with a 0.5 ms
// attack.
Samples accent(Random& r) {
    Samples out = silence(0.3);
    const Body block{
        {{220, 1.0, 0.12}, {560, 0.7, 0.08}, {1250, 0.5, 0.06}, {2600, 0.3, 0.04}}, 6000, 0.004, 0.4};
    strike(out, r, 0, 1.0, block);
    addModes(out, 0, {{110, 0.6, 0.15}}, 0.0005);
    return out;
}

// The heavy key, then the stabiliser wire 6 to 10 ms later at 0.12, then the key-up 110 to 130 ms
// in at 0.1, 20 dB under the press.
Samples enterThunk(Random& r) {
    Samples out = silence(0.22);
    const Body key = ownKey(
        {{{190, 1.0, 0.08}, {420, 0.7, 0.06}, {880, 0.4, 0.04}, {1700, 0.2, 0.03}}, 1800, 0.006, 0.3}, r);
    const Body wire{{{3100, 1.0, 0.03}, {4700, 0.7, 0.02}}, 9000, 0.001, 0.2};
    strike(out, r, 0, 1.0, key, 0.04);
    strike(out, r, r.range(0.006, 0.01), 0.12, wire, 0.04);
    strike(out, r, r.range(0.11, 0.13), 0.1, key, 0.04);
    return out;
}

// Like clacky, a near-double blow (0.6, 6 to 9 ms later), with the key-up at 0.1.
Samples enterClack(Random& r) {
    Samples out = silence(0.16);
    const Body key{
        {{900, 0.6, 0.03}, {1900, 1.0, 0.03}, {3300, 0.7, 0.02}, {5200, 0.4, 0.015}}, 9000, 0.002, 0.5};
    strike(out, r, 0, 1.0, key, 0.04);
    strike(out, r, r.range(0.006, 0.009), 0.6, key, 0.04);
    strike(out, r, r.range(0.085, 0.1), 0.1, key, 0.04);
    return out;
}

// The wire sounds faintest here, at 0.08. The key-up at 0.13 is about 17.7 dB under the press.
Samples spaceThock(Random& r) {
    Samples out = silence(0.22);
    const Body bar = ownKey(
        {{{150, 1.0, 0.1}, {310, 0.8, 0.07}, {520, 0.5, 0.05}, {1100, 0.2, 0.03}}, 1500, 0.008, 0.3}, r);
    const Body wire{{{2700, 1.0, 0.025}, {4100, 0.6, 0.02}}, 8000, 0.001, 0.2};
    strike(out, r, 0, 1.0, bar, 0.04);
    strike(out, r, r.range(0.004, 0.009), 0.08, wire, 0.04);
    strike(out, r, r.range(0.12, 0.14), 0.13, bar, 0.04);
    return out;
}

// The key-up at 0.14, about 17.1 dB under the press, is the loudest in this file but still within
// the 15 dB rule.
Samples spaceHollow(Random& r) {
    Samples out = silence(0.2);
    const Body bar{
        {{480, 1.0, 0.09}, {760, 0.8, 0.07}, {1340, 0.4, 0.05}, {2500, 0.2, 0.03}}, 4000, 0.003, 0.3};
    strike(out, r, 0, 1.0, bar, 0.04);
    strike(out, r, r.range(0.1, 0.12), 0.14, bar, 0.04);
    return out;
}

}  // namespace

std::vector<Recipe> keyRecipes() {
    return {
        {"click", Shape::key, typingLufs, click},
        {"blueSwitch", Shape::key, typingLufs, blueSwitch},
        {"redSwitch", Shape::key, typingLufs, redSwitch},
        {"thock", Shape::key, typingLufs, thock},
        {"creamy", Shape::key, typingLufs, creamy},
        {"clacky", Shape::key, typingLufs, clacky},
        {"laptop", Shape::key, typingLufs - 0.5, laptop},
        {"woodKey", Shape::key, typingLufs, woodKey},
        {"accent", Shape::action, typingLufs + 3.5, accent},
        {"enterThunk", Shape::action, typingLufs + 3, enterThunk},
        {"enterClack", Shape::action, typingLufs + 2, enterClack},
        {"spaceThock", Shape::action, typingLufs + 3, spaceThock},
        {"spaceHollow", Shape::action, typingLufs + 2.5, spaceHollow},
    };
}

}  // namespace tappino::soundgen
