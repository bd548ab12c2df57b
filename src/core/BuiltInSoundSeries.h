#pragma once

#include "core/SoundSeries.h"

#include <string_view>
#include <vector>

namespace tappino {

// The eight series that ship with the program, each built once on first use.
namespace BuiltInSoundSeries {

const SoundSeries& steamLocomotive();
const SoundSeries& typewriter();
const SoundSeries& piano();
const SoundSeries& harp();
const SoundSeries& marimba();
const SoundSeries& xylophone();
const SoundSeries& glockenspiel();
const SoundSeries& pizzicato();
// In the order above.
const std::vector<SoundSeries>& all();
// The first built-in series with that id; null when there is none.
const SoundSeries* seriesForID(std::string_view id);

}  // namespace BuiltInSoundSeries

}  // namespace tappino
