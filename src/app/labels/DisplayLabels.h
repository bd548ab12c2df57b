#pragma once

#include <string>

namespace tappino {

class SoundSet;

// The name a set is shown with: the fixed, localised name of a built-in set, else its own name.
std::string soundSetDisplayName(const SoundSet& set);

}  // namespace tappino
