#pragma once

#include <string>
#include <vector>

namespace tappino {

// Replaces values that are not finite by 0 and clamps the rest into -1...1.
void cleanSamples(std::vector<float>& samples);

// Writes samples as a custom sound file: CAF, linear PCM, 32-bit float little-endian, 44,100 Hz,
// one channel. False on failure; a partly written file is removed.
bool writeCustomSoundFile(const std::string& path, const std::vector<float>& samples);

}  // namespace tappino
