#pragma once

namespace tappino {

// Whether the program may listen to key presses now. Never prompts; cheap enough for a 2-s tick.
class PermissionCheck {
  public:
    virtual ~PermissionCheck() = default;
    virtual bool check() = 0;
};

}  // namespace tappino
