#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tappino {

// One custom sound carried in a sound-set archive.
struct ManifestSound {
    static constexpr int pitchMin = -12;
    static constexpr int pitchMax = 12;

    // The id under which the manifest's settings refer to the sound.
    std::string id;
    std::string name;
    // "sounds/" and the file name, inside the archive.
    std::string file;
    // Not limited here; the import clamps it.
    double gain = 1.0;
    int pitch = 0;

    // Clamps the pitch into -12...12; stores the rest unchanged.
    static ManifestSound make(std::string id, std::string name, std::string file, double gain, int pitch);

    // Field by field; texts by canonical equivalence, the gain as a number (NaN never equal).
    friend bool operator==(const ManifestSound& a, const ManifestSound& b);

    // Keys id, name, file, gain, pitch; no value when the gain is not finite.
    std::optional<nlohmann::ordered_json> encode() const;
    // Needs the three strings and a numeric gain; a missing or non-integer pitch reads as 0.
    static std::optional<ManifestSound> decode(const nlohmann::json& json);
};

}  // namespace tappino
