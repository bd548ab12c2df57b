/*
 * Turns a sound-set manifest into JSON and back, and compares two manifests. Reading goes
 * fromData, then decode, then make. The bytes are parsed, the four top-level keys are checked, and
 * the settings and each sound go to their own decoders; any failure yields no manifest. Writing
 * fails as a whole if the settings or any one sound cannot encode.
 */
#include "core/SoundSetManifest.h"

#include "core/Json.h"
#include "core/JsonRead.h"
#include "core/UnicodeText.h"

namespace tappino {

bool operator==(const SoundSetManifest& a, const SoundSetManifest& b) {
    // The name compares by canonical equivalence, so a name typed with a combining accent equals
    // its precomposed form.
    return a.formatVersion == b.formatVersion && UnicodeText::canonicallyEqual(a.name, b.name) &&
           a.settings.isEqual(b.settings) && a.sounds == b.sounds;
}

std::optional<nlohmann::ordered_json> SoundSetManifest::encode() const {
    auto encodedSettings = settings.encode();
    if (!encodedSettings)
        return std::nullopt;
    auto encodedSounds = nlohmann::ordered_json::array();
    for (const auto& sound : sounds) {
        auto encoded = sound.encode();
        if (!encoded)
            return std::nullopt;
        encodedSounds.push_back(std::move(*encoded));
    }
    // ordered_json keeps insertion order, so the written object always lists formatVersion, name,
    // settings, sounds in that order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["formatVersion"] = formatVersion;
    json["name"] = name;
    json["settings"] = std::move(*encodedSettings);
    json["sounds"] = std::move(encodedSounds);
    return json;
}

std::optional<SoundSetManifest> SoundSetManifest::decode(const nlohmann::json& json) {
    const auto formatVersion = jsonread::readInteger(json, "formatVersion");
    auto name = jsonread::readString(json, "name");
    const auto* settingsJson = jsonread::member(json, "settings");
    const auto* soundsJson = jsonread::member(json, "sounds");
    // A sounds value that is present but not an array is refused here, before any iteration.
    if (!formatVersion || !name || settingsJson == nullptr || soundsJson == nullptr ||
        !soundsJson->is_array())
        return std::nullopt;
    auto settings = DeciderSettings::makeFromDecoder(*settingsJson);
    if (!settings)
        return std::nullopt;
    std::vector<ManifestSound> sounds;
    // One undecodable sound rejects the whole manifest; no sound is skipped.
    for (const auto& element : *soundsJson) {
        auto sound = ManifestSound::decode(element);
        if (!sound)
            return std::nullopt;
        sounds.push_back(std::move(*sound));
    }
    return make(*formatVersion, std::move(*name), std::move(*settings), std::move(sounds));
}

std::optional<SoundSetManifest> SoundSetManifest::fromData(std::string_view data) {
    const auto json = parseJson(data);
    if (!json)
        return std::nullopt;
    return decode(*json);
}

}  // namespace tappino
