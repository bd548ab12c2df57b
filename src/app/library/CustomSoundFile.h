#pragma once

#include <string>
#include <vector>

namespace tappino {

// Replaces values that are not finite by 0 and clamps the rest into -1...1.
void cleanSamples(std::vector<float>& samples);

// Writes samples as a custom sound file: CAF, linear PCM, 32-bit float little-endian, 44,100 Hz,
// one channel. The file is written under a temporary name beside `path` and moved into place only
// once it and its folder are on the disk, so that no store can name a file a power cut empties.
// False on failure, with the error number in `error` when given; nothing stays behind.
bool writeCustomSoundFile(const std::string& path, const std::vector<float>& samples, int* error = nullptr);

}  // namespace tappino
