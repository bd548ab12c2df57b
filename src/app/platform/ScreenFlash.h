#pragma once

namespace tappino {

// The orange frame around the main screen that the key-press road shows as a notice.
class ScreenFlash {
  public:
    virtual ~ScreenFlash() = default;
    // Returns at once; the frame hides itself later on the main thread.
    virtual void flash(bool reduceMotion) = 0;
};

}  // namespace tappino
