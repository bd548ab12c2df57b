#pragma once

#include "core/CustomSound.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// The user's custom sounds in the order they were added. The edits below never create two sounds
// with one id, but a decoded library keeps whatever the stored list held.
struct CustomSoundLibrary {
    std::vector<CustomSound> sounds;

    static std::set<std::string> soundIDs(const std::vector<CustomSound>& sounds);

    // Replaces the first sound with the same id in its place, or appends the sound.
    void upsert(CustomSound sound);
    // Trims white space and line breaks; a blank name or an unknown id changes nothing.
    void rename(std::string_view id, std::string_view name);
    // A gain that is not a number becomes 1.0, others are clamped; an unknown id changes nothing.
    void setGain(std::string_view id, double gain);
    // Clamped to -12...12; an unknown id changes nothing.
    void setPitch(std::string_view id, int pitch);
    // Removes the first sound with the id and returns it; no value when there is none.
    std::optional<CustomSound> remove(std::string_view id);

    // {"sounds": [...]}; no value when a sound holds a number that is not finite.
    std::optional<nlohmann::ordered_json> encode() const;
    // Tolerant: only a top level that is not an object fails. A missing or malformed "sounds" is an
    // empty library, and sounds that fail to decode are dropped.
    static std::optional<CustomSoundLibrary> decode(const nlohmann::json& json);
    // The same from stored text, through the depth-limited parser.
    static std::optional<CustomSoundLibrary> decodeText(std::string_view text);

    friend bool operator==(const CustomSoundLibrary&, const CustomSoundLibrary&) = default;

  private:
    CustomSound* find(std::string_view id);
};

}  // namespace tappino
