/*
 * Converts one manifest sound entry to and from JSON. Pitch is clamped into pitchMin...pitchMax
 * both when the entry is made in code and when it is decoded. Equality compares id, name and file
 * through UnicodeText::canonicallyEqual, and gain and pitch exactly.
 */
#include "core/ManifestSound.h"

#include "core/JsonRead.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace tappino {

ManifestSound ManifestSound::make(std::string id, std::string name, std::string file, double gain,
                                  int pitch) {
    return ManifestSound{std::move(id), std::move(name), std::move(file), gain,
                         std::clamp(pitch, pitchMin, pitchMax)};
}

bool operator==(const ManifestSound& a, const ManifestSound& b) {
    return a.gain == b.gain && a.pitch == b.pitch && UnicodeText::canonicallyEqual(a.id, b.id) &&
           UnicodeText::canonicallyEqual(a.name, b.name) && UnicodeText::canonicallyEqual(a.file, b.file);
}

std::optional<nlohmann::ordered_json> ManifestSound::encode() const {
    // dumpJson would write an infinite or NaN gain as null, which decode then rejects, so such a
    // value is not encoded at all.
    if (!std::isfinite(gain))
        return std::nullopt;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id;
    json["name"] = name;
    json["file"] = file;
    json["gain"] = gain;
    json["pitch"] = pitch;
    return json;
}

std::optional<ManifestSound> ManifestSound::decode(const nlohmann::json& json) {
    auto id = jsonread::readString(json, "id");
    auto name = jsonread::readString(json, "name");
    auto file = jsonread::readString(json, "file");
    const auto gain = jsonread::readDouble(json, "gain");
    // id, name, file and gain are all required; an integer gain such as 1 is read as 1.0.
    if (!id || !name || !file || !gain)
        return std::nullopt;
    // pitch is optional: a missing, fractional or non-numeric pitch becomes 0, 2.0 counts as 2,
    // and an out-of-range integer is clamped, not rejected.
    const int pitch = jsonread::readClampedInt(json, "pitch", pitchMin, pitchMax, 0);
    return ManifestSound{std::move(*id), std::move(*name), std::move(*file), *gain, pitch};
}

}  // namespace tappino
