#pragma once

#include "core/DeciderSettings.h"
#include "core/ManifestSound.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// The content of a sound-set archive's "manifest.json".
struct SoundSetManifest {
    static constexpr std::int64_t currentFormatVersion = 1;

    // Not checked while reading; the archive rules refuse every version but the current one.
    std::int64_t formatVersion = currentFormatVersion;
    std::string name;
    // Custom-sound ids in here are the exporting side's ids.
    DeciderSettings settings;
    std::vector<ManifestSound> sounds;

    static SoundSetManifest make(std::int64_t formatVersion, std::string name, DeciderSettings settings,
                                 std::vector<ManifestSound> sounds) {
        return {formatVersion, std::move(name), std::move(settings), std::move(sounds)};
    }

    // Field by field: the name by canonical equivalence, the settings by DeciderSettings::isEqual,
    // the sounds element by element.
    friend bool operator==(const SoundSetManifest& a, const SoundSetManifest& b);

    // Keys formatVersion, name, settings, sounds; no value when a number in it is not finite.
    std::optional<nlohmann::ordered_json> encode() const;
    // Strict: all four keys with the right types and every sound decodable. The settings inside are
    // read tolerantly.
    static std::optional<SoundSetManifest> decode(const nlohmann::json& json);
    // Parses the file's bytes (depth-limited) and decodes them.
    static std::optional<SoundSetManifest> fromData(std::string_view data);
};

}  // namespace tappino
