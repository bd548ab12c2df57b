#pragma once

#include <chrono>
#include <optional>

namespace tappino {

// The user's pause of all sounds: until a moment, not paused, or until resumed.
class PauseState {
  public:
    using Date = std::chrono::system_clock::time_point;
    enum class Case { until, running, indefinitely };

    static PauseState until(Date date) { return PauseState(Case::until, date); }
    static PauseState running() { return PauseState(Case::running, Date()); }
    static PauseState indefinitely() { return PauseState(Case::indefinitely, Date()); }
    // Paused until now plus the seconds.
    static PauseState makeFromDuration(double seconds, Date now);

    Case stateCase() const { return m_case; }
    // The end of an `until` pause.
    std::optional<Date> date() const {
        return m_case == Case::until ? std::optional<Date>(m_date) : std::nullopt;
    }

    bool isPaused(Date now) const;
    // An `until` that has come becomes `running`.
    PauseState resolved(Date now) const;

    friend bool operator==(const PauseState& a, const PauseState& b) {
        return a.m_case == b.m_case && (a.m_case != Case::until || a.m_date == b.m_date);
    }

  private:
    PauseState(Case c, Date date) : m_case(c), m_date(date) {}
    Case m_case;
    Date m_date;
};

}  // namespace tappino
