#pragma once

#include "core/CustomSound.h"
#include "core/SoundCategory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

struct SoundSeries;

// How sounds and series are shown (UTF-8, localised through L()). Pure functions.

// The name of a keyed instrument's note ("ハープ D♯4") or chord ("ハープの和音（Enter）"); none when the
// id is no instrument's or the instrument belongs to another category.
std::optional<std::string> builtInSoundKeyedNoteDisplayName(std::string_view id, const std::string& name,
                                                            SoundCategory category);
// A catalog sound: the instrument name above, a hand-picked sound's localised name, else the name given.
std::string builtInSoundDisplayName(std::string_view id, const std::string& name, SoundCategory category);
// Any sound id: a catalog sound, else a custom sound's own name, else the id itself.
std::string soundDisplayName(std::string_view id, const std::vector<CustomSound>& customSounds);
std::string soundSeriesDisplayName(const SoundSeries& series);
// What a series does, one text per line: scope, character keys, special keys grouped by sound, bell.
std::vector<std::string> soundSeriesSummaryLines(const SoundSeries& series);

}  // namespace tappino
