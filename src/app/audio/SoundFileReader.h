#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/audio/SampleBuffer.h"

namespace tappino {

// Reads the program's own sound files (built-in WAV, custom CAF) with libsndfile. Only 32-bit float,
// exactly 44,100 Hz, one channel, at least one frame is accepted.
class SoundFileReader {
  public:
    // Why a built-in take could not be used.
    enum class Failure { cannotOpen, wrongFormat, readError };

    struct Result {
        SampleBuffer buffer;
        std::optional<Failure> failure;
    };

    // A whole built-in take. A float WAV file is mapped, not read: its pages become resident only when
    // played. Otherwise memory grows with the samples actually decoded, never from the length the
    // header claims.
    static Result readWhole(const std::string& path);

    // A custom sound: at most maxCustomFrames frames, cleaned (values that are not finite become 0, the
    // rest is clamped to -1...1) so that a damaged file cannot produce noise. Nothing on any failure.
    static std::optional<SampleBuffer> readCustom(const std::string& path);

    // 2.1 seconds at 44,100 Hz.
    static constexpr std::int64_t maxCustomFrames = 92'610;
};

}  // namespace tappino
