/*
 * Compares, writes and reads sound sets as JSON. encode writes the four keys in a fixed order and
 * gives no value only when the settings cannot be encoded. decode reads all four keys and builds
 * the set through make only when every one is present and valid.
 */
#include "core/SoundSet.h"

#include "core/JsonRead.h"
#include "core/UnicodeText.h"

namespace tappino {

bool operator==(const SoundSet& a, const SoundSet& b) {
    // Names are compared by canonical equivalence, so composed and decomposed forms of the same
    // text are equal.
    return a.m_id == b.m_id && a.m_isBuiltIn == b.m_isBuiltIn &&
           UnicodeText::canonicallyEqual(a.m_name, b.m_name) && a.m_settings.isEqual(b.m_settings);
}

std::optional<nlohmann::ordered_json> SoundSet::encode() const {
    auto settings = m_settings.encode();
    if (!settings)
        return std::nullopt;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m_id.upperText();
    json["name"] = m_name;
    json["settings"] = std::move(*settings);
    json["isBuiltIn"] = m_isBuiltIn;
    return json;
}

std::optional<SoundSet> SoundSet::decode(const nlohmann::json& json) {
    const auto idText = jsonread::readString(json, "id");
    // An id that is not UUID text counts as missing.
    const auto id = idText ? Uuid::parse(*idText) : std::nullopt;
    auto name = jsonread::readString(json, "name");
    const auto* settingsJson = jsonread::member(json, "settings");
    auto settings = settingsJson ? DeciderSettings::makeFromDecoder(*settingsJson) : std::nullopt;
    const auto isBuiltIn = jsonread::readBool(json, "isBuiltIn");
    // Every key is read before this check, so any single missing or wrongly typed key gives no
    // set.
    if (!id || !name || !settings || !isBuiltIn)
        return std::nullopt;
    return make(*id, std::move(*name), std::move(*settings), *isBuiltIn);
}

}  // namespace tappino
