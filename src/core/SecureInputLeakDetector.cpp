/*
 * Runs the leak detector's state machine. Each update either clears the candidate, switches to a
 * new holder, restarts the wait, or checks whether the holder has stayed in the background for the
 * threshold. reset reports ended whenever it clears a leak that was in force.
 */
#include "core/SecureInputLeakDetector.h"

namespace tappino {

SecureInputLeakDetector::Transition SecureInputLeakDetector::reset(std::optional<std::int32_t> candidate,
                                                                   std::optional<Date> since) {
    const bool wasLeaked = m_isLeaked;
    m_isLeaked = false;
    m_candidatePID = candidate;
    m_candidateSince = since;
    return wasLeaked ? Transition::ended : Transition::none;
}

SecureInputLeakDetector::Transition SecureInputLeakDetector::update(Date now,
                                                                    std::optional<std::int32_t> securePID,
                                                                    std::optional<std::int32_t> frontPID) {
    if (!isHeldElsewhere(securePID, frontPID))
        return reset(std::nullopt, std::nullopt);
    // A different holder starts a new wait from now; a leak of the previous holder is reported as
    // ended here.
    if (m_candidatePID != securePID)
        return reset(securePID, now);
    if (!m_candidateSince || now < *m_candidateSince) {
        // A clock that went back restarts the wait but keeps a leak already in force.
        m_candidateSince = now;
        return Transition::none;
    }
    if (m_isLeaked)
        return Transition::none;
    // With threshold 5, a holder first seen at 0 s gives started at the first update at 5 s or
    // later. After that the result is none until the holder comes to the front or goes away.
    if (std::chrono::duration<double>(now - *m_candidateSince).count() >= m_threshold) {
        m_isLeaked = true;
        return Transition::started;
    }
    return Transition::none;
}

}  // namespace tappino
