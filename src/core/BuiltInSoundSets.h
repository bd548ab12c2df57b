#pragma once

#include "core/SoundSet.h"

#include <vector>

namespace tappino {

// The three sets that ship with the program: 静か, タイプライター, ゲーム風. Fixed ids, never changed.
class BuiltInSoundSets {
  public:
    BuiltInSoundSets() = delete;

    // Built once on first use; safe against concurrent first use.
    static const std::vector<SoundSet>& all();
};

}  // namespace tappino
