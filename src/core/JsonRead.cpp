/*
 * Typed reads of JSON values. member finds a key only inside an object. Each as* function accepts
 * one exact kind of value, and each read* function chains the two. So a missing key, a non-object
 * and a wrong kind all give no value. None of them throws, because the kind is checked before get
 * is called.
 */
#include "core/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tappino::jsonread {

// The pointer refers into object and stays valid only while object is unchanged; an array or a
// null gives null without any lookup.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<bool> asBool(const nlohmann::json& value) {
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

std::optional<std::int64_t> asInteger(const nlohmann::json& value) {
    // nlohmann reports unsigned numbers as integers too, so they are left out here and
    // range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // An unsigned value above the signed maximum, such as 2^63, cannot be represented and
        // gives no value.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        // 5.0 is an integral number; 5.5 and values beyond the 64-bit range are not.
        const double d = value.get<double>();
        // The signed maximum 2^63-1 has no exact double, so 2^63 is the excluded upper bound;
        // -2^63 is exact and kept, so the cast below cannot overflow.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> asDouble(const nlohmann::json& value) {
    // Integers of either sign are converted, so one beyond 2^53 may lose precision; a bool is not
    // a number here.
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

std::optional<std::string> asString(const nlohmann::json& value) {
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::optional<bool> readBool(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value ? asBool(*value) : std::nullopt;
}

std::optional<std::int64_t> readInteger(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value ? asInteger(*value) : std::nullopt;
}

std::optional<double> readDouble(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value ? asDouble(*value) : std::nullopt;
}

std::optional<std::string> readString(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    return value ? asString(*value) : std::nullopt;
}

int readClampedInt(const nlohmann::json& object, std::string_view key, int lo, int hi, int fallback) {
    auto value = readInteger(object, key);
    if (!value)
        return fallback;
    // With lo 0 and hi 10, 40 gives 10 and -3 gives 0, while 3.5 or "7" gives fallback; lo must
    // not exceed hi, as std::clamp requires.
    return static_cast<int>(std::clamp<std::int64_t>(*value, lo, hi));
}

}  // namespace tappino::jsonread
