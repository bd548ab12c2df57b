#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

// Reading the process that holds secure keyboard input out of the console-user records.
class SecureInput {
  public:
    static constexpr std::string_view consoleUsersKey = "IOConsoleUsers";
    static constexpr std::string_view userIDKey = "kCGSSessionUserIDKey";
    static constexpr std::string_view securePIDKey = "kCGSSessionSecureInputPID";

    SecureInput() = delete;

    // The first record of the given user with a usable holder PID (1 to 2^31-1) gives the answer.
    // Each record is an object from key to any value; anything else is skipped.
    static std::optional<std::int32_t> securePID(const std::vector<nlohmann::json>& consoleUsers,
                                                 std::uint32_t userID);
};

}  // namespace tappino
