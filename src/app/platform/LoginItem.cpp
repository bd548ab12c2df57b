/*
 * Maps the wanted launch-at-login setting onto at most one register or unregister call.
 */
#include "app/platform/LoginItem.h"

namespace tappino {

std::optional<LoginItemError> setLaunchAtLogin(LoginItem& item, bool enabled) {
    const LoginItemStatus status = item.status();
    if (enabled)
        return status == LoginItemStatus::enabled ? std::nullopt : item.registerItem();
    // An item still awaiting approval counts as registered, so disabling removes it too.
    if (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval)
        return item.unregisterItem();
    return std::nullopt;
}

}  // namespace tappino
