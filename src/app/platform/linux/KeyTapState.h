#pragma once

#include "core/KeyKind.h"

#include <bitset>
#include <cstdint>

namespace tappino {

// The keys held down on one keyboard, by Linux key code, and the modifiers they make. Key-downs carry
// no modifier state of their own on Linux, so it is tracked from presses and releases and re-seeded
// from the device whenever events were lost.
class KeyTapState {
  public:
    static constexpr std::size_t codeCount = 0x300;  // KEY_CNT
    using Keys = std::bitset<codeCount>;

    // Notes a press; returns whether the key was already down (a repeat).
    bool press(std::uint32_t code);
    void release(std::uint32_t code);
    // Replaces the whole state, as read from the device.
    void seed(const Keys& keys);
    void clear() { m_keys.reset(); }

    bool isDown(std::uint32_t code) const { return code < codeCount && m_keys.test(code); }
    KeyModifiers modifiers() const;

  private:
    Keys m_keys;
};

}  // namespace tappino
