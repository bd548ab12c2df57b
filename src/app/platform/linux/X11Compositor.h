#pragma once

#include <chrono>

namespace tappino {

// Whether a compositing manager runs on the X11 session Qt is connected to (it owns the
// _NET_WM_CM_S<screen> selection). Only then can a window fade. False off X11. Asked at each
// flash, so the answer is kept for a few seconds: a compositor that starts or stops is seen
// within that time, and a flash costs no X round trip.
class X11Compositor {
  public:
    static constexpr std::chrono::seconds recheckAfter{5};

    X11Compositor() = delete;
    static bool isRunning();
    // The same on a given clock.
    static bool isRunningAt(std::chrono::steady_clock::time_point now);
};

}  // namespace tappino
