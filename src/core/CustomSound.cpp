/*
 * Models a user-added sound with a strict stored form. make and the setters clamp gain and pitch,
 * and encode writes the six fields only when the numbers are finite. decode accepts an entry only
 * when its id, file name and duration agree with each other. Equality compares texts by canonical
 * Unicode equivalence.
 */
#include "core/CustomSound.h"

#include "core/BuiltInSounds.h"
#include "core/JsonRead.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace tappino {

namespace {

// NaN would pass through std::clamp unchanged, because every comparison with it is false, so it is
// mapped to 1.0 first. Infinities clamp: +inf becomes 2.0, and 0.1 becomes 0.25.
double clampedGain(double gain) {
    if (std::isnan(gain))
        return 1.0;
    return std::clamp(gain, CustomSound::gainRange.lowerBound, CustomSound::gainRange.upperBound);
}

// The id must be the prefix and a lower-case canonical UUID, and the file name that UUID and ".caf".
bool isWellFormed(const std::string& id, const std::string& fileName, double duration) {
    if (!CustomSound::isCustomID(id))
        return false;
    // The round trip through makeID rejects any UUID text that is not the lower-case canonical
    // form. An upper-case UUID after the prefix parses, but makeID rebuilds it in lower case and
    // the strings differ.
    const auto uuid = Uuid::parse(std::string_view(id).substr(CustomSound::idPrefix.size()));
    if (!uuid || CustomSound::makeID(*uuid) != id)
        return false;
    // The file name must be exactly that lower-case UUID plus ".caf". The duration must be finite
    // and not negative, and zero is allowed.
    return fileName == uuid->lowerText() + ".caf" && std::isfinite(duration) && duration >= 0;
}

std::optional<CustomSound> fail(std::string* error, std::string description) {
    if (error)
        *error = std::move(description);
    return std::nullopt;
}

}  // namespace

CustomSound CustomSound::make(std::string id, std::string name, std::string fileName, double gain,
                              double duration, int pitch) {
    CustomSound sound;
    sound.m_id = std::move(id);
    sound.m_name = std::move(name);
    sound.m_fileName = std::move(fileName);
    // Unlike in decode, the duration is stored unchecked here. That makes it the one number encode
    // can refuse, since setGain always leaves the gain finite.
    sound.m_duration = duration;
    sound.setGain(gain);
    sound.setPitch(pitch);
    return sound;
}

std::string CustomSound::makeID(const Uuid& uuid) {
    return std::string(idPrefix) + uuid.lowerText();
}

bool CustomSound::isCustomID(std::string_view id) {
    return id.starts_with(idPrefix);
}

std::set<std::string> CustomSound::knownSoundIDs(const std::vector<CustomSound>& sounds) {
    std::set<std::string> ids = BuiltInSounds::soundIDs();
    for (const auto& sound : sounds)
        ids.insert(sound.id());
    return ids;
}

void CustomSound::setGain(double gain) {
    m_gain = clampedGain(gain);
}

void CustomSound::setPitch(int pitch) {
    m_pitch = std::clamp(pitch, pitchMin, pitchMax);
}

std::optional<nlohmann::ordered_json> CustomSound::encode() const {
    // JSON has no NaN or infinity; writing them would silently store null.
    if (!std::isfinite(m_gain) || !std::isfinite(m_duration))
        return std::nullopt;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m_id;
    json["name"] = m_name;
    json["fileName"] = m_fileName;
    json["gain"] = m_gain;
    json["duration"] = m_duration;
    json["pitch"] = m_pitch;
    return json;
}

std::optional<CustomSound> CustomSound::decode(const nlohmann::json& json, std::string* error) {
    if (!json.is_object())
        return fail(error, "custom sound is not an object");
    auto id = jsonread::readString(json, "id");
    auto name = jsonread::readString(json, "name");
    auto fileName = jsonread::readString(json, "fileName");
    const auto duration = jsonread::readDouble(json, "duration");
    // All four required fields are read first and then checked in this order, so a record missing
    // both id and name reports only the id.
    if (!id)
        return fail(error, "\"id\" is missing or not a string");
    if (!name)
        return fail(error, "\"name\" is missing or not a string");
    if (!fileName)
        return fail(error, "\"fileName\" is missing or not a string");
    if (!duration)
        return fail(error, "\"duration\" is missing or not a number");
    if (!isWellFormed(*id, *fileName, *duration))
        return fail(error, "invalid custom sound");

    CustomSound sound;
    sound.m_id = std::move(*id);
    sound.m_name = std::move(*name);
    sound.m_fileName = std::move(*fileName);
    sound.m_duration = *duration;
    // Gain is optional: a missing or non-number gain becomes 1.0 before clamping.
    sound.setGain(jsonread::readDouble(json, "gain").value_or(1.0));
    sound.m_pitch = jsonread::readClampedInt(json, "pitch", pitchMin, pitchMax, 0);
    return sound;
}

bool operator==(const CustomSound& a, const CustomSound& b) {
    return a.m_gain == b.m_gain && a.m_duration == b.m_duration && a.m_pitch == b.m_pitch &&
           UnicodeText::canonicallyEqual(a.m_id, b.m_id) &&
           UnicodeText::canonicallyEqual(a.m_name, b.m_name) &&
           UnicodeText::canonicallyEqual(a.m_fileName, b.m_fileName);
}

}  // namespace tappino
