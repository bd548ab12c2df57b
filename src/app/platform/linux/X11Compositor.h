#pragma once

namespace tappino {

// Whether a compositing manager runs on the X11 session Qt is connected to (it owns the
// _NET_WM_CM_S<screen> selection). Only then can a window fade. False off X11.
class X11Compositor {
  public:
    X11Compositor() = delete;
    static bool isRunning();
};

}  // namespace tappino
