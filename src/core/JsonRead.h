#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tappino::jsonread {

// Typed reads of one member of a JSON object, as a strict typed decoder would do them: a missing
// member, a null or a value of another kind gives no value. A bool is never a number; an integer
// takes only an integral number within the signed 64-bit range.

const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

std::optional<bool> asBool(const nlohmann::json& value);
std::optional<std::int64_t> asInteger(const nlohmann::json& value);
std::optional<double> asDouble(const nlohmann::json& value);
std::optional<std::string> asString(const nlohmann::json& value);

std::optional<bool> readBool(const nlohmann::json& object, std::string_view key);
std::optional<std::int64_t> readInteger(const nlohmann::json& object, std::string_view key);
std::optional<double> readDouble(const nlohmann::json& object, std::string_view key);
std::optional<std::string> readString(const nlohmann::json& object, std::string_view key);

// An integer limited to lo...hi, or the fallback when unreadable.
int readClampedInt(const nlohmann::json& object, std::string_view key, int lo, int hi, int fallback);

// An enumeration from its raw value; a string naming no case is unreadable.
template <typename Enum, typename FromRaw>
std::optional<Enum> readEnum(const nlohmann::json& object, std::string_view key, FromRaw fromRaw) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    return fromRaw(value->get_ref<const std::string&>());
}

}  // namespace tappino::jsonread
