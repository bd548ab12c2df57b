#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// The deepest nesting of arrays and objects accepted from outside. Deeper values parse, but copying,
// comparing or writing them recurses once per level and overflows the stack.
inline constexpr int maxJsonDepth = 512;

// The one way outside JSON text enters the program: no value for text that is not JSON, holds
// invalid UTF-8, or nests deeper than maxJsonDepth. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text);

// Compact text; never throws, invalid UTF-8 in stored strings is written as U+FFFD. A non-finite
// number is written as null, so writers of such values must check them first.
std::string dumpJson(const nlohmann::json& json);
std::string dumpJson(const nlohmann::ordered_json& json);

}  // namespace tappino
