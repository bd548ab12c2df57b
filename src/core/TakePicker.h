#pragma once

#include "core/RandomSource.h"

#include <map>
#include <string>

namespace tappino {

// Chooses which recorded take of a sound plays, never the one played last for that sound.
class TakePicker {
  public:
    // A take number in 1...takes (1 when takes is below 2).
    int pick(const std::string& soundID, int takes, RandomSource& random);
    const std::map<std::string, int, std::less<>>& last() const { return m_last; }

  private:
    std::map<std::string, int, std::less<>> m_last;
};

}  // namespace tappino
