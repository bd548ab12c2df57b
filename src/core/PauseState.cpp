#include "core/PauseState.h"

#include <algorithm>
#include <cmath>

namespace tappino {

PauseState PauseState::makeFromDuration(double seconds, Date now) {
    // Keep the sum representable: a non-number counts as no time, and the length is limited to a
    // century either way, far beyond any pause the user can choose.
    constexpr double limit = 100.0 * 365.25 * 24 * 3600;
    const double s = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -limit, limit);
    const auto length = std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(s));
    return until(now + length);
}

bool PauseState::isPaused(Date now) const {
    switch (m_case) {
        case Case::running:
            return false;
        case Case::indefinitely:
            return true;
        case Case::until:
            return now < m_date;
    }
    return false;
}

PauseState PauseState::resolved(Date now) const {
    if (m_case == Case::until && m_date <= now)
        return running();
    return *this;
}

}  // namespace tappino
