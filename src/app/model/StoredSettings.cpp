/*
 * Converts settings to and from JSON text: encode gives none when the settings' own encode does,
 * and decode gives none only when the text does not parse.
 */
#include "app/model/StoredSettings.h"

#include "core/Json.h"

namespace tappino::StoredSettings {

std::optional<std::string> encode(const DeciderSettings& settings) {
    const auto json = settings.encode();
    if (!json)
        return std::nullopt;
    return dumpJson(*json);
}

std::optional<DeciderSettings> decode(std::string_view text) {
    const auto json = parseJson(text);
    if (!json)
        return std::nullopt;
    return DeciderSettings::makeFromDecoder(*json);
}

}  // namespace tappino::StoredSettings
