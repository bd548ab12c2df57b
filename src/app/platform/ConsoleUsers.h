#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace tappino {

// The system's console-user records, in which the holder of secure keyboard input is named.
class ConsoleUsers {
  public:
    virtual ~ConsoleUsers() = default;
    virtual std::vector<nlohmann::json> consoleUsers() = 0;
};

// Linux has no secure keyboard input that another program could learn about (an X grab or an
// evdev grab does not say who holds it, and probing would steal keys): there is never a holder.
class NoConsoleUsers final : public ConsoleUsers {
  public:
    std::vector<nlohmann::json> consoleUsers() override { return {}; }
};

}  // namespace tappino
