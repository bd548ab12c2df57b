#pragma once

#include "app/platform/InputSource.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <string>

using Display = struct _XDisplay;

namespace tappino {

// The keyboard layout when no input-method framework runs: "xkb:" and the layout of the X server's
// current keyboard group (e.g. "xkb:us"), followed as the group or the layout list changes; without
// an X display the fixed "xkb:default". An empty id would count as Japanese input and keep a default
// set-up silent, so there is always an id.
class XkbInputSource {
  public:
    static constexpr const char* defaultId = "xkb:default";

    XkbInputSource() = default;
    ~XkbInputSource();
    XkbInputSource(const XkbInputSource&) = delete;
    XkbInputSource& operator=(const XkbInputSource&) = delete;

    // Connects to the display named by DISPLAY, if any, and reads the current layout.
    void start();
    InputSourceInfo current() const { return m_current; }

    // Run after the layout changed.
    std::function<void()> onChanged;

  private:
    void read();
    void processPending();

    Display* m_display = nullptr;
    int m_xkbEventBase = 0;
    unsigned long m_rulesAtom = 0;
    InputSourceInfo m_current{defaultId, {}};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tappino
