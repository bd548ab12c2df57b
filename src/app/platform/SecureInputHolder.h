#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tappino {

// The process that holds secure keyboard input, as the menu describes it.
struct SecureInputHolder {
    std::int32_t pid = 0;
    std::optional<QString> name;  // none without a running application or with an empty name
    bool canActivate = false;     // an ordinary application with a name
    bool isTerminal = false;

    friend bool operator==(const SecureInputHolder&, const SecureInputHolder&) = default;
};

}  // namespace tappino
