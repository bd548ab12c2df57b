#pragma once

#include <span>

namespace tappino::soundgen {

// Loudness of a short sound as a listener meets it: the loudest 400 ms window (K-weighted, in LUFS),
// stepped by 5 ms over the take padded with silence on both sides. The generator levels the takes by
// it and the tests check them by it. Silence gives -inf.
double momentaryMaxLufs(std::span<const float> samples, double rate);
double momentaryMaxLufs(std::span<const double> samples, double rate);

// The same after a fourth-order 300 Hz high-pass: what a laptop's small speakers leave of the sound.
double momentaryMaxLufsOnSmallSpeakers(std::span<const float> samples, double rate);

}  // namespace tappino::soundgen
