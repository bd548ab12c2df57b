#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tappino {

// A running application as the secure-input monitor sees it.
struct RunningApp {
    std::int32_t pid = 0;
    std::optional<QString> localizedName;
    bool isRegular = false;  // an ordinary application that can be brought to the front
    std::optional<QString> bundleID;
    std::optional<QString> bundlePath;  // what reopens it
};

class RunningApps {
  public:
    virtual ~RunningApps() = default;
    virtual std::optional<RunningApp> appForPid(std::int32_t pid) = 0;
    // A normal quit request; false when it was not accepted.
    virtual bool requestTerminate(std::int32_t pid) = 0;
    virtual bool isTerminated(std::int32_t pid) = 0;
    // Opens the application and brings it to the front; failures are not reported.
    virtual void openAndActivate(const QString& bundlePath) = 0;
};

}  // namespace tappino
