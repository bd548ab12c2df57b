#pragma once

#include <QString>

#include <optional>

namespace tappino {

// State of the program's own login item, in the order and with the values of the system service.
enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// A refused change, with the system's own description for the user.
struct LoginItemError {
    QString description;
};

// The program's own login item. Main thread only; the calls are synchronous.
class LoginItem {
  public:
    virtual ~LoginItem() = default;
    virtual LoginItemStatus status() const = 0;
    virtual std::optional<LoginItemError> registerItem() = 0;
    virtual std::optional<LoginItemError> unregisterItem() = 0;
};

// Registers or unregisters the item only when its status makes it necessary.
std::optional<LoginItemError> setLaunchAtLogin(LoginItem& item, bool enabled);

}  // namespace tappino
