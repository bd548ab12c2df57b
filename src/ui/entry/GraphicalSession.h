#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tappino {

// What to tell the user when the program cannot show anything: no display server named and no Qt
// platform chosen. Nothing when a session is there. `env` reads an environment variable.
std::optional<std::string> missingGraphicalSession(const std::function<const char*(const char*)>& env);

}  // namespace tappino
