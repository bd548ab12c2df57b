#pragma once

#include <memory>
#include <vector>

namespace tappino {

// Decoded mono float samples at 44,100 Hz. Shared and never written once it has been handed to the
// mixer: a gain change makes a new buffer instead.
using SampleBuffer = std::shared_ptr<const std::vector<float>>;

inline constexpr int outputSampleRate = 44100;

}  // namespace tappino
