/*
 * Declares the leak detector. Its state is a threshold in seconds, the background PID being
 * watched, when watching began, and whether a leak is in force. Observations go to update in time
 * order. It returns started once per leak and ended when the leak clears, and the accessors read
 * the state without changing it.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tappino {

// Decides from periodic observations when a background application keeps secure input on ("leaked").
class SecureInputLeakDetector {
  public:
    using Date = std::chrono::system_clock::time_point;
    enum class Transition { none, started, ended };

    static constexpr double defaultThreshold = 5.0;

    static SecureInputLeakDetector make(double threshold) { return SecureInputLeakDetector(threshold); }

    // Feeds one observation; a holder seen in the background for threshold seconds becomes leaked.
    Transition update(Date now, std::optional<std::int32_t> securePID, std::optional<std::int32_t> frontPID);

    double threshold() const { return m_threshold; }
    std::optional<Date> candidateSince() const { return m_candidateSince; }
    std::optional<std::int32_t> candidatePID() const { return m_candidatePID; }
    bool isLeaked() const { return m_isLeaked; }
    // Only a leak in force names a PID; a candidate that is still waiting gives none.
    std::optional<std::int32_t> leakedPID() const { return m_isLeaked ? m_candidatePID : std::nullopt; }

    static bool isHeldElsewhere(std::optional<std::int32_t> securePID, std::optional<std::int32_t> frontPID) {
        // A missing PID on either side counts as not held elsewhere.
        return securePID && frontPID && *securePID != *frontPID;
    }

    // The threshold is compared too, so detectors with different thresholds are unequal.
    friend bool operator==(const SecureInputLeakDetector&, const SecureInputLeakDetector&) = default;

  private:
    explicit SecureInputLeakDetector(double threshold) : m_threshold(threshold) {}

    Transition reset(std::optional<std::int32_t> candidate, std::optional<Date> since);

    double m_threshold;
    std::optional<Date> m_candidateSince;
    std::optional<std::int32_t> m_candidatePID;
    bool m_isLeaked = false;
};

}  // namespace tappino
