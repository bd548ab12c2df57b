/*
 * Builds, compares and converts margin-bell settings to and from JSON. Both make and decode keep
 * the count inside afterCharactersRange, so a bell that came through either one has a count in
 * 20...120. encode writes the two keys that decode reads back.
 */
#include "core/MarginBell.h"

#include "core/JsonRead.h"
#include "core/UnicodeText.h"

#include <algorithm>

namespace tappino {

MarginBell MarginBell::make(std::string sound, int afterCharacters) {
    return MarginBell{std::move(sound), std::clamp(afterCharacters, afterCharactersRange.lowerBound,
                                                   afterCharactersRange.upperBound)};
}

bool operator==(const MarginBell& a, const MarginBell& b) {
    // The count compares as a plain int, so 60 and 61 differ even when the sound ids match.
    return a.afterCharacters == b.afterCharacters && UnicodeText::canonicallyEqual(a.sound, b.sound);
}

nlohmann::ordered_json MarginBell::encode() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sound"] = sound;
    json["afterCharacters"] = afterCharacters;
    return json;
}

std::optional<MarginBell> MarginBell::decode(const nlohmann::json& json) {
    auto sound = jsonread::readString(json, "sound");
    // Without a sound id the whole bell is rejected, while a bad count only falls back.
    if (!sound)
        return std::nullopt;
    return MarginBell{std::move(*sound),
                      jsonread::readClampedInt(json, "afterCharacters", afterCharactersRange.lowerBound,
                                               afterCharactersRange.upperBound, defaultAfterCharacters)};
}

}  // namespace tappino
