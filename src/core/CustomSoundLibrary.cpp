/*
 * Keeps the user's custom sounds in a plain vector addressed by id. Edits find the first sound
 * with that id by linear scan and do nothing when there is none. Saving is all or nothing, while
 * loading keeps every entry that decodes and drops the rest.
 */
#include "core/CustomSoundLibrary.h"

#include "core/Json.h"
#include "core/UnicodeText.h"

#include <algorithm>

namespace tappino {

std::set<std::string> CustomSoundLibrary::soundIDs(const std::vector<CustomSound>& sounds) {
    std::set<std::string> ids;
    for (const auto& sound : sounds)
        ids.insert(sound.id());
    return ids;
}

CustomSound* CustomSoundLibrary::find(std::string_view id) {
    const auto it =
        std::find_if(sounds.begin(), sounds.end(), [id](const CustomSound& s) { return s.id() == id; });
    // The pointer points into the vector, so any push_back or erase on it invalidates the pointer.
    return it == sounds.end() ? nullptr : &*it;
}

void CustomSoundLibrary::upsert(CustomSound sound) {
    if (CustomSound* existing = find(sound.id()))
        *existing = std::move(sound);
    else
        sounds.push_back(std::move(sound));
}

void CustomSoundLibrary::rename(std::string_view id, std::string_view name) {
    std::string trimmed = UnicodeText::trimmed(name);
    // A name that is empty after trimming is ignored, and the old name stays.
    if (trimmed.empty())
        return;
    if (CustomSound* sound = find(id))
        sound->setName(std::move(trimmed));
}

void CustomSoundLibrary::setGain(std::string_view id, double gain) {
    if (CustomSound* sound = find(id))
        sound->setGain(gain);
}

void CustomSoundLibrary::setPitch(std::string_view id, int pitch) {
    if (CustomSound* sound = find(id))
        sound->setPitch(pitch);
}

std::optional<CustomSound> CustomSoundLibrary::remove(std::string_view id) {
    const auto it =
        std::find_if(sounds.begin(), sounds.end(), [id](const CustomSound& s) { return s.id() == id; });
    if (it == sounds.end())
        return std::nullopt;
    CustomSound removed = std::move(*it);
    sounds.erase(it);
    return removed;
}

std::optional<nlohmann::ordered_json> CustomSoundLibrary::encode() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& sound : sounds) {
        auto json = sound.encode();
        // One sound that cannot be encoded, such as one with an infinite duration, makes the whole
        // encode fail instead of saving the list without it.
        if (!json)
            return std::nullopt;
        list.push_back(std::move(*json));
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sounds"] = std::move(list);
    return json;
}

std::optional<CustomSoundLibrary> CustomSoundLibrary::decode(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    CustomSoundLibrary library;
    const auto it = json.find("sounds");
    // A missing or non-array "sounds" yields an empty library, not a failure; only a root that is
    // not an object fails.
    if (it == json.end() || !it->is_array())
        return library;
    for (const auto& element : *it) {
        // Each element is decoded strictly, and a failing element is skipped without a report.
        // Duplicate ids are kept as they come, and find then sees the first of them.
        if (auto sound = CustomSound::decode(element))
            library.sounds.push_back(std::move(*sound));
    }
    return library;
}

std::optional<CustomSoundLibrary> CustomSoundLibrary::decodeText(std::string_view text) {
    const auto json = parseJson(text);
    if (!json)
        return std::nullopt;
    return decode(*json);
}

}  // namespace tappino
