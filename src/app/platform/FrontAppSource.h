#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tappino {

// The application in front: its bundle id (the desktop-file id on Linux) and process id. Both
// are none when nothing is in front; the id alone may be none for an unknown application.
struct FrontApp {
    std::optional<QString> bundleID;
    std::optional<std::int32_t> pid;

    friend bool operator==(const FrontApp&, const FrontApp&) = default;
};

// Where the front application comes from. Notices are delivered on the main thread.
class FrontAppSource {
  public:
    virtual ~FrontAppSource() = default;
    virtual FrontApp current() = 0;
    // Called once; `onActivate` then runs for every application that comes to the front.
    virtual void watch(std::function<void(const FrontApp&)> onActivate) = 0;
};

// A session where other programs' windows cannot be seen (Wayland): nothing is ever in front.
class NoFrontAppSource final : public FrontAppSource {
  public:
    FrontApp current() override { return {}; }
    void watch(std::function<void(const FrontApp&)>) override {}
};

}  // namespace tappino
