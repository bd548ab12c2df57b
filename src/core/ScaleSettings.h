#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

enum class ScaleKind { major, minor, pentatonic, yonanukiMinor, miyakobushi, ryukyu, chromatic };
enum class ScaleMotion { ascending, upDown, random, keyPosition };

const std::vector<ScaleKind>& scaleKindAllCases();
std::string_view scaleKindRawValue(ScaleKind kind);
std::optional<ScaleKind> scaleKindFromRawValue(std::string_view raw);
// Semitones above the tonic within one octave, rising.
const std::vector<int>& scaleKindIntervals(ScaleKind kind);

const std::vector<ScaleMotion>& scaleMotionAllCases();
std::string_view scaleMotionRawValue(ScaleMotion motion);
std::optional<ScaleMotion> scaleMotionFromRawValue(std::string_view raw);

// The musical scale that one input mode's character keys walk.
struct ScaleSettings {
    static constexpr int tonicMin = 0;
    static constexpr int tonicMax = 11;
    static constexpr int octavesMin = 1;
    static constexpr int octavesMax = 3;

    bool enabled = false;
    ScaleKind kind = ScaleKind::major;
    int tonic = 0;
    int octaves = 1;
    ScaleMotion motion = ScaleMotion::ascending;

    // Clamps the tonic into 0...11 and the octaves into 1...3.
    static ScaleSettings make(bool enabled, ScaleKind kind, int tonic, int octaves, ScaleMotion motion);
    // The same value with the tonic and the octaves clamped.
    ScaleSettings clamped() const;

    friend bool operator==(const ScaleSettings&, const ScaleSettings&) = default;

    nlohmann::ordered_json encode() const;
    // Tolerant per key; only a value that is not an object gives no value.
    static std::optional<ScaleSettings> decode(const nlohmann::json& json);
};

}  // namespace tappino
