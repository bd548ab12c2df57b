#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tappino::soundgen {

// The bytes of a mono 44,100 Hz IEEE-float WAV file: an 18-byte fmt chunk (format tag 3), a fact
// chunk and the data. Written by hand so that the same samples always give the same bytes.
std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples);

// Writes the bytes to path through a temporary file and a rename; false on any failure.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tappino::soundgen
