#pragma once

#include "core/BuiltInSound.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// The catalog of every sound that ships with the program, built once on first use.
namespace BuiltInSounds {

// The hand-picked sounds, then each keyed instrument's notes and chord: 231 entries.
const std::vector<BuiltInSound>& all();
// The first entry with exactly this id; null when there is none.
const BuiltInSound* soundForID(std::string_view id);
// The ids of all entries.
const std::set<std::string>& soundIDs();

}  // namespace BuiltInSounds

}  // namespace tappino
