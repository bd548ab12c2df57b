#pragma once

#include "core/SoundCategory.h"

#include <string>
#include <vector>

namespace tappino {

// One sound that ships with the program; its id is also the stem of its resource file names.
class BuiltInSound {
  public:
    // A take count below 2 is stored as 1: every sound has at least one recording.
    BuiltInSound(std::string id, std::string name, SoundCategory category, int takes);

    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    SoundCategory category() const { return m_category; }
    int takes() const { return m_takes; }

    // One resource file name per take, in take order: "<id>.wav", or "<id>-1.wav" ... "<id>-n.wav".
    std::vector<std::string> fileNames() const;

    friend bool operator==(const BuiltInSound&, const BuiltInSound&) = default;

  private:
    std::string m_id;
    std::string m_name;
    SoundCategory m_category;
    int m_takes;
};

}  // namespace tappino
