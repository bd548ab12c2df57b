#pragma once

#include "app/platform/KeySource.h"

#include <memory>
#include <string>

namespace tappino {

class EvdevKeySource;
class LogindGate;
class XInputKeySource;

// The system-wide key-down observer. It reads the keyboard event devices when at least one opens
// read-only (any session type; that read access is the program's input-monitoring permission), and
// otherwise, on an X11 session, XInput2 raw key events. Never both at once. Key-downs from either
// are delivered only while this login session is the active one and is not locked.
class KeyTap final : public KeySource {
  public:
    enum class Backend { none, evdev, xinput };

    // The gate following logind on the system bus is made at the first start.
    explicit KeyTap(std::string eventDirectory = "/dev/input");
    KeyTap(std::string eventDirectory, std::unique_ptr<LogindGate> gate);
    ~KeyTap() override;
    KeyTap(const KeyTap&) = delete;
    KeyTap& operator=(const KeyTap&) = delete;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_backend != Backend::none; }
    Backend backend() const { return m_backend; }

    // Seconds of the monotonic clock, the clock of every key-down time.
    static double now();

  private:
    void deliverKeyDown(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat) const;

    std::string m_eventDirectory;
    Backend m_backend = Backend::none;
    std::unique_ptr<EvdevKeySource> m_evdev;
    std::unique_ptr<XInputKeySource> m_xinput;
    std::unique_ptr<LogindGate> m_gate;
    bool m_gateStarted = false;
};

}  // namespace tappino
