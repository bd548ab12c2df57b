/*
 * Keeps the overrides as JSON bytes under one key. load falls back to empty overrides when the key
 * holds no data, the bytes are not JSON, or decoding fails.
 */
#include "app/model/StoredOverrides.h"

#include "core/Json.h"

namespace tappino {

InputSourceOverrides StoredOverrides::load(const Defaults& defaults) {
    const std::optional<std::string> data = defaults.data(defaultsKey);
    if (!data)
        return {};
    const std::optional<nlohmann::json> json = parseJson(*data);
    if (!json)
        return {};
    return InputSourceOverrides::decode(*json).value_or(InputSourceOverrides{});
}

void StoredOverrides::save(const InputSourceOverrides& overrides, Defaults& defaults) {
    defaults.setData(defaultsKey, dumpJson(overrides.encode()));
}

}  // namespace tappino
