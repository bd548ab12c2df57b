/*
 * Finds the PID that holds secure input for one user among console-user records given as JSON.
 * integerMember accepts only integer JSON values that fit a signed 64-bit integer. securePID uses
 * it both to match the user ID and to bound the PID.
 */
#include "core/SecureInput.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace tappino {

namespace {

// An integer value only: Booleans and floating-point numbers never count, even when they hold a whole number.
std::optional<std::int64_t> integerMember(const nlohmann::json& record, std::string_view key) {
    const auto it = record.find(key);
    if (it == record.end())
        return std::nullopt;
    // An unsigned value above the int64 maximum gives no value instead of wrapping to a negative
    // number.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> SecureInput::securePID(const std::vector<nlohmann::json>& consoleUsers,
                                                   std::uint32_t userID) {
    for (const auto& record : consoleUsers) {
        if (!record.is_object())
            continue;
        const auto user = integerMember(record, userIDKey);
        // Compared as int64, so a negative user ID in a record never matches.
        if (!user || *user != static_cast<std::int64_t>(userID))
            continue;
        const auto pid = integerMember(record, securePIDKey);
        // PID 0, negative PIDs and values above 2147483647 are passed over. The loop then keeps
        // looking, so a later record of the same user can still answer.
        if (pid && *pid >= 1 && *pid <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(*pid);
    }
    return std::nullopt;
}

}  // namespace tappino
