#pragma once

#include "core/KeyKind.h"

#include <cstdint>
#include <functional>

namespace tappino {

// A system-wide, listen-only source of key-downs. Each key-down arrives on the thread the source runs
// on, in order, as four facts: the virtual key code, the modifiers held, the auto-repeat flag and the
// time of delivery in seconds of the monotonic clock. The program runs its tap on the key thread, where
// `KeyThread` (itself a source, called from the main thread) carries every call; in tests the fake
// source runs on the main thread.
class KeySource {
  public:
    using KeyDownHandler =
        std::function<void(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time)>;

    virtual ~KeySource() = default;

    // True when the source runs afterwards (also when it ran already); false when the system gives
    // no way to observe key-downs.
    virtual bool start() = 0;
    // Stops observing; nothing happens when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The consumer; a key-down while none is set is dropped.
    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }

  protected:
    void deliver(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time) const {
        if (m_onKeyDown)
            m_onKeyDown(keyCode, modifiers, isAutoRepeat, time);
    }

  private:
    KeyDownHandler m_onKeyDown;
};

}  // namespace tappino
