#pragma once

#include "app/platform/linux/KeyTapState.h"

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tappino {

// Turns the raw event records of one keyboard device into key-downs in virtual key codes. It tracks
// the keys held (for the modifiers), marks auto-repeats, drops keys without a virtual key code, and
// after the kernel reports lost events (SYN_DROPPED) skips the broken frame and re-reads the held keys
// from the device.
class EvdevDecoder {
  public:
    using KeyDown = std::function<void(std::uint16_t keyCode, bool isAutoRepeat)>;
    // Fills the keys held now; false when the device cannot tell.
    using KeyStateReader = std::function<bool(KeyTapState::Keys&)>;

    EvdevDecoder(KeyDown onKeyDown, KeyStateReader readKeyState);

    // Takes the held keys as the device reports them (at open).
    void seed(const KeyTapState::Keys& keys) { m_state.seed(keys); }
    void feed(const input_event* events, std::size_t count);

    // The modifiers of this device's held keys.
    KeyModifiers modifiers() const { return m_state.modifiers(); }

  private:
    void handleKey(std::uint16_t code, std::int32_t value);
    void resync();

    KeyDown m_onKeyDown;
    KeyStateReader m_readKeyState;
    KeyTapState m_state;
    bool m_dropping = false;
};

}  // namespace tappino
