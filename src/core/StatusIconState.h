#pragma once

#include "core/InputMode.h"

#include <vector>

namespace tappino {

// The seven states of the menu-bar icon, in the order the icon images are listed. Never stored.
enum class StatusIconState {
    needsPermission,
    paused,
    secureInputLeaked,
    blockedBySecureInput,
    english,
    englishLit,
    japanese,
};

// What the icon state is chosen from; named fields keep the four flags from being swapped.
struct StatusIconInputs {
    bool tapActive = false;
    bool paused = false;
    bool secureInputActive = false;
    bool secureInputLeaked = false;
    InputMode mode = InputMode::english;
    bool englishLit = false;
};

const std::vector<StatusIconState>& statusIconStateAllCases();
// The first condition that holds wins: no tap, paused, leaked, secure input, Japanese, lit, English.
StatusIconState statusIconStateMake(const StatusIconInputs& inputs);

}  // namespace tappino
