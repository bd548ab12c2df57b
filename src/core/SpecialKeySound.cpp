/*
 * Builds, compares, encodes and decodes the sound of one special key; decoding is lenient for
 * every key but the sound id.
 */
#include "core/SpecialKeySound.h"

#include "core/JsonRead.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace tappino {

SpecialKeySound SpecialKeySound::make(std::string sound, double volume, KeyScope scope, int pitch) {
    // Only the pitch is clamped: make("x", 0.6, both, 20) stores pitch 12, and a volume of 5 stays
    // 5.
    return SpecialKeySound{std::move(sound), volume, scope, std::clamp(pitch, pitchMin, pitchMax)};
}

bool operator==(const SpecialKeySound& a, const SpecialKeySound& b) {
    // The numeric fields are checked first, so the normalising string comparison runs only when
    // they all match.
    return a.volume == b.volume && a.scope == b.scope && a.pitch == b.pitch &&
           UnicodeText::canonicallyEqual(a.sound, b.sound);
}

std::optional<nlohmann::ordered_json> SpecialKeySound::encode() const {
    if (!std::isfinite(volume))
        return std::nullopt;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sound"] = sound;
    json["volume"] = volume;
    json["scope"] = keyScopeRawValue(scope);
    json["pitch"] = pitch;
    return json;
}

std::optional<SpecialKeySound> SpecialKeySound::decode(const nlohmann::json& json) {
    auto sound = jsonread::readString(json, "sound");
    if (!sound)
        return std::nullopt;
    SpecialKeySound result;
    result.sound = std::move(*sound);
    result.volume = jsonread::readDouble(json, "volume").value_or(defaultVolume);
    // An unknown or missing scope falls back to both, just as a missing volume falls back to 0.6.
    result.scope = jsonread::readEnum<KeyScope>(json, "scope", keyScopeFromRawValue).value_or(KeyScope::both);
    result.pitch = jsonread::readClampedInt(json, "pitch", pitchMin, pitchMax, 0);
    return result;
}

}  // namespace tappino
