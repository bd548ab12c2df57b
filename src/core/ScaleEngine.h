#pragma once

#include "core/RandomSource.h"
#include "core/ScaleSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tappino {

// The position of one walk through a scale; the reset value is index 0 going up.
struct ScaleState {
    int index = 0;
    int direction = 1;
    friend bool operator==(const ScaleState&, const ScaleState&) = default;
};

// Pitch lists of the scales, the key positions of the key-position motion, and the walk.
class ScaleEngine {
  public:
    // The longest list: twelve intervals over three octaves plus the top note.
    static constexpr std::size_t maxPitchCount = 37;

    // Semitone offsets of the scale, rising; octaves times the intervals, plus the top tonic.
    static std::vector<int> pitches(ScaleKind kind, int tonic, int octaves);
    static std::vector<int> pitchesForSettings(const ScaleSettings& settings);
    // The key's place in its row, 0 at the left end to 1 at the right end; no value off the rows.
    static std::optional<double> keyPosition(std::uint16_t keyCode);
    // Number row, upper row, home row, lower row; searched in this order.
    static const std::array<std::vector<std::uint16_t>, 4>& positionRows();

    // The next note's offset for one sounding key, advancing the state; no value for a disabled scale.
    static std::optional<int> nextOffset(const ScaleSettings& settings, ScaleState& state,
                                         std::optional<std::uint16_t> keyCode, RandomSource& random);
};

}  // namespace tappino
