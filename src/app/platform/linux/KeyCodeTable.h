#pragma once

#include "core/KeyKind.h"

#include <cstdint>
#include <optional>

namespace tappino {

// The one constant translation from Linux key codes (evdev KEY_*; X keycodes are these plus 8) to the
// virtual key codes the core works with.
namespace KeyCodeTable {

// The virtual key code of a Linux key code; none for keys the program never sees (media, power,
// launcher keys, mouse buttons...), which are dropped before the core.
std::optional<std::uint16_t> virtualKeyCode(std::uint32_t linuxCode);

// The modifier bit a Linux key sets while held (Super as command, Alt and AltGr as option); 0 for
// every other key, Caps Lock and Num Lock included.
std::uint8_t modifierBit(std::uint32_t linuxCode);

// Highest Linux key code that can carry a meaning here (KEY_FN).
constexpr std::uint32_t maxCode = 464;

}  // namespace KeyCodeTable
}  // namespace tappino
