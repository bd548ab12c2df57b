#pragma once

#include <vector>

#include "Signal.h"

namespace tappino::soundgen {

class Random;

// Steam whistles: one or more pipes, each a harmonic tone that settles onto its pitch as the steam
// flow builds, with a slight waver and the breath of the steam around its second harmonic.
Samples whistle(Random& random, const std::vector<double>& pipes, double seconds, double release);

}  // namespace tappino::soundgen
