#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tappino {

// One element read without failing: an element that cannot be read as T leaves `value` empty.
template <typename T>
struct Lenient {
    std::optional<T> value;

    static Lenient decode(const nlohmann::json& json) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (json.is_string())
                return Lenient{json.get<std::string>()};
            return Lenient{};
        } else {
            return Lenient{T::decode(json)};
        }
    }
};

}  // namespace tappino
