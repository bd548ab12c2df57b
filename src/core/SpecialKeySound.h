#pragma once

#include "core/SettingsEnums.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tappino {

// The sound of one special key.
struct SpecialKeySound {
    static constexpr int pitchMin = -12;
    static constexpr int pitchMax = 12;
    static constexpr double defaultVolume = 0.6;

    std::string sound;
    double volume = defaultVolume;
    KeyScope scope = KeyScope::both;
    int pitch = 0;

    // Clamps the pitch into -12...12; the volume is left to normalisation.
    static SpecialKeySound make(std::string sound, double volume, KeyScope scope, int pitch);

    // Field by field; the sound ids by canonical equivalence, the volume as a number (NaN never equal).
    friend bool operator==(const SpecialKeySound& a, const SpecialKeySound& b);

    // Fails for a volume that is not a finite number, which JSON cannot hold.
    std::optional<nlohmann::ordered_json> encode() const;
    // Needs "sound"; the other keys fall back to their defaults.
    static std::optional<SpecialKeySound> decode(const nlohmann::json& json);
};

}  // namespace tappino
