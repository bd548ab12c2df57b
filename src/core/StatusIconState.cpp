/*
 * Lists the menu-bar icon states and picks the one that a set of inputs calls for.
 */
#include "core/StatusIconState.h"

#include "core/Lasting.h"

namespace tappino {

const std::vector<StatusIconState>& statusIconStateAllCases() {
    // Initialised on the first call only; every later call returns the same reference.
    static const std::vector<StatusIconState>& all = lasting(std::vector<StatusIconState>{
        StatusIconState::needsPermission,
        StatusIconState::paused,
        StatusIconState::secureInputLeaked,
        StatusIconState::blockedBySecureInput,
        StatusIconState::english,
        StatusIconState::englishLit,
        StatusIconState::japanese,
    });
    return all;
}

StatusIconState statusIconStateMake(const StatusIconInputs& inputs) {
    // The order is the priority: a paused tap with secure input active still shows paused, and
    // englishLit is only looked at outside Japanese mode.
    if (!inputs.tapActive)
        return StatusIconState::needsPermission;
    if (inputs.paused)
        return StatusIconState::paused;
    if (inputs.secureInputLeaked)
        return StatusIconState::secureInputLeaked;
    if (inputs.secureInputActive)
        return StatusIconState::blockedBySecureInput;
    if (inputs.mode == InputMode::japanese)
        return StatusIconState::japanese;
    if (inputs.englishLit)
        return StatusIconState::englishLit;
    return StatusIconState::english;
}

}  // namespace tappino
