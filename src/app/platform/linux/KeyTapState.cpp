/*
 * Tracks which Linux key codes are held on one keyboard in a bitset: presses set bits, releases
 * clear them, and seed() replaces them all. modifiers() then maps the held modifier keys through
 * KeyCodeTable into a KeyModifiers set.
 */
#include "app/platform/linux/KeyTapState.h"

#include "app/platform/linux/KeyCodeTable.h"

#include <linux/input-event-codes.h>

namespace tappino {
namespace {

// Only these codes feed modifiers(); any other held key never adds a modifier.
constexpr std::uint16_t modifierCodes[] = {KEY_LEFTMETA,  KEY_RIGHTMETA,  KEY_LEFTCTRL,
                                           KEY_RIGHTCTRL, KEY_LEFTALT,    KEY_RIGHTALT,
                                           KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_FN};

}  // namespace

bool KeyTapState::press(std::uint32_t code) {
    // Codes at or past codeCount are ignored and count as fresh presses, which keeps test() and
    // set() from throwing out_of_range.
    if (code >= codeCount)
        return false;
    // Read before set, so pressing the same code twice returns false and then true.
    const bool wasDown = m_keys.test(code);
    m_keys.set(code);
    return wasDown;
}

void KeyTapState::release(std::uint32_t code) {
    if (code < codeCount)
        m_keys.reset(code);
}

void KeyTapState::seed(const Keys& keys) {
    m_keys = keys;
}

KeyModifiers KeyTapState::modifiers() const {
    KeyModifiers mods;
    for (auto code : modifierCodes) {
        if (m_keys.test(code))
            mods.insert(KeyCodeTable::modifierBit(code));
    }
    return mods;
}

}  // namespace tappino
