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

// With no secure-input holder on Linux the lookup is never needed for a real holder; this answers
// that no application is known and never quits or opens anything.
class NoRunningApps final : public RunningApps {
  public:
    std::optional<RunningApp> appForPid(std::int32_t) override { return std::nullopt; }
    bool requestTerminate(std::int32_t) override { return false; }
    bool isTerminated(std::int32_t) override { return false; }
    void openAndActivate(const QString&) override {}
};

}  // namespace tappino
