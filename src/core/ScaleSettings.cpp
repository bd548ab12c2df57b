/*
 * Gives the scale enums their raw strings, all-case lists and per-kind intervals, and builds,
 * clamps and converts ScaleSettings. The raw strings and interval rows sit in arrays indexed by
 * the enum's underlying value, so their order must follow the enum declarations. enumFromRawValue
 * relies on the same order when it casts a matching index back to the enum. encode writes the raw
 * strings that decode reads back, and decode falls back per key to defaults.
 */
#include "core/ScaleSettings.h"

#include "core/JsonRead.h"
#include "core/Lasting.h"
#include "core/RawValues.h"

#include <algorithm>
#include <array>

namespace tappino {

namespace {

// Position i holds the raw value of the kind whose underlying value is i. A new kind needs its
// string added at the same place.
constexpr std::array<std::string_view, 7> kindRawValues{
    "major", "minor", "pentatonic", "yonanukiMinor", "miyakobushi", "ryukyu", "chromatic"};
constexpr std::array<std::string_view, 4> motionRawValues{"ascending", "upDown", "random", "keyPosition"};

}  // namespace

const std::vector<ScaleKind>& scaleKindAllCases() {
    // Initialized once, on the first call; later calls return the same reference.
    static const std::vector<ScaleKind>& all = lasting(std::vector<ScaleKind>{
        ScaleKind::major, ScaleKind::minor, ScaleKind::pentatonic, ScaleKind::yonanukiMinor,
        ScaleKind::miyakobushi, ScaleKind::ryukyu, ScaleKind::chromatic});
    return all;
}

std::string_view scaleKindRawValue(ScaleKind kind) {
    return kindRawValues[static_cast<std::size_t>(kind)];
}

std::optional<ScaleKind> scaleKindFromRawValue(std::string_view raw) {
    return enumFromRawValue<ScaleKind>(kindRawValues, raw);
}

const std::vector<int>& scaleKindIntervals(ScaleKind kind) {
    // Rows follow ScaleKind order. Each row starts at 0 and rises below 12, so adding 12 per
    // octave in buildPitches keeps the whole list rising.
    static const std::array<std::vector<int>, 7>& intervals = lasting(std::array<std::vector<int>, 7>{{
        {0, 2, 4, 5, 7, 9, 11},
        {0, 2, 3, 5, 7, 8, 10},
        {0, 2, 4, 7, 9},
        {0, 2, 3, 7, 8},
        {0, 1, 5, 7, 8},
        {0, 4, 5, 7, 11},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    }});
    return intervals[static_cast<std::size_t>(kind)];
}

const std::vector<ScaleMotion>& scaleMotionAllCases() {
    static const std::vector<ScaleMotion>& all = lasting(std::vector<ScaleMotion>{
        ScaleMotion::ascending, ScaleMotion::upDown, ScaleMotion::random, ScaleMotion::keyPosition});
    return all;
}

std::string_view scaleMotionRawValue(ScaleMotion motion) {
    return motionRawValues[static_cast<std::size_t>(motion)];
}

std::optional<ScaleMotion> scaleMotionFromRawValue(std::string_view raw) {
    return enumFromRawValue<ScaleMotion>(motionRawValues, raw);
}

ScaleSettings ScaleSettings::make(bool enabled, ScaleKind kind, int tonic, int octaves, ScaleMotion motion) {
    // Goes through clamped so both builders share one set of ranges: tonic 14 becomes 11 and
    // octaves 0 becomes 1.
    return ScaleSettings{enabled, kind, tonic, octaves, motion}.clamped();
}

ScaleSettings ScaleSettings::clamped() const {
    ScaleSettings copy = *this;
    copy.tonic = std::clamp(tonic, tonicMin, tonicMax);
    copy.octaves = std::clamp(octaves, octavesMin, octavesMax);
    return copy;
}

nlohmann::ordered_json ScaleSettings::encode() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["enabled"] = enabled;
    json["kind"] = scaleKindRawValue(kind);
    json["tonic"] = tonic;
    json["octaves"] = octaves;
    json["motion"] = scaleMotionRawValue(motion);
    return json;
}

std::optional<ScaleSettings> ScaleSettings::decode(const nlohmann::json& json) {
    // Only a non-object fails. A key read through value_or that gives no value takes the default
    // shown, which matches the member initializers.
    if (!json.is_object())
        return std::nullopt;
    ScaleSettings result;
    result.enabled = jsonread::readBool(json, "enabled").value_or(false);
    result.kind =
        jsonread::readEnum<ScaleKind>(json, "kind", scaleKindFromRawValue).value_or(ScaleKind::major);
    result.tonic = jsonread::readClampedInt(json, "tonic", tonicMin, tonicMax, 0);
    result.octaves = jsonread::readClampedInt(json, "octaves", octavesMin, octavesMax, 1);
    result.motion = jsonread::readEnum<ScaleMotion>(json, "motion", scaleMotionFromRawValue)
                        .value_or(ScaleMotion::ascending);
    return result;
}

}  // namespace tappino
