#pragma once

#include "app/platform/linux/KeyTapState.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>

using Display = struct _XDisplay;

namespace tappino {

// Key-downs of an X11 display from XInput2 raw key events on the root window, which every client
// may receive without a grab or a permission. Raw events carry neither modifiers nor a repeat flag:
// the held keys are tracked here, seeded from the server's keymap, and a press of a key already down
// counts as an auto-repeat.
class XInputKeySource {
  public:
    using KeyDown = std::function<void(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat)>;

    XInputKeySource() = default;
    ~XInputKeySource();
    XInputKeySource(const XInputKeySource&) = delete;
    XInputKeySource& operator=(const XInputKeySource&) = delete;

    // Connects to the display named by DISPLAY; false when there is none or it lacks XInput 2.
    bool start(KeyDown onKeyDown);
    void stop();
    bool isRunning() const { return m_display != nullptr; }

  private:
    void processPending();
    void seedFromKeymap();

    KeyDown m_onKeyDown;
    Display* m_display = nullptr;
    int m_xiOpcode = 0;
    KeyTapState m_state;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tappino
