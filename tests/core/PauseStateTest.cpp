/*
 * Checks PauseState, which is running, paused indefinitely, or paused until a date. isPaused
 * compares against a supplied now, and resolved turns an elapsed dated pause into running while
 * leaving the other two as they are. makeFromDuration adds a number of seconds to now; fractional,
 * infinite, NaN and hugely negative durations are checked.
 */
#include "core/PauseState.h"

#include <gtest/gtest.h>

#include <limits>

namespace tappino {
namespace {

using namespace std::chrono_literals;

TEST(PauseState, PausedUntilTheDateAndResolvedAtIt) {
    const PauseState::Date now = std::chrono::system_clock::now();
    // One second from now; at the date itself the pause no longer holds, so it covers only
    // instants before its end.
    const auto pause = PauseState::makeFromDuration(1.0, now);
    EXPECT_EQ(pause, PauseState::until(now + 1s));
    EXPECT_TRUE(pause.isPaused(now));
    EXPECT_EQ(pause.resolved(now), pause);
    EXPECT_FALSE(pause.isPaused(now + 1s));
    EXPECT_EQ(pause.resolved(now + 1s), PauseState::running());
    EXPECT_EQ(pause.resolved(now + 1h), PauseState::running());

    // 900 seconds is 15 minutes and 0.25 seconds is 250 ms, so fractions of a second are kept.
    EXPECT_EQ(PauseState::makeFromDuration(900, now).date(), now + 15min);
    EXPECT_EQ(PauseState::makeFromDuration(0.25, now).date(), now + 250ms);
}

TEST(PauseState, RunningAndIndefinitely) {
    const PauseState::Date now = std::chrono::system_clock::now();
    for (auto offset : {-1h, 0h, 1000h}) {
        EXPECT_FALSE(PauseState::running().isPaused(now + offset));
        EXPECT_TRUE(PauseState::indefinitely().isPaused(now + offset));
        EXPECT_EQ(PauseState::indefinitely().resolved(now + offset), PauseState::indefinitely());
        EXPECT_EQ(PauseState::running().resolved(now + offset), PauseState::running());
    }
    EXPECT_FALSE(PauseState::running() == PauseState::indefinitely());
    // Dates one microsecond apart compare unequal.
    EXPECT_FALSE(PauseState::until(now) == PauseState::until(now + 1ns * 1000));
    EXPECT_EQ(PauseState::running().date(), std::nullopt);
}

TEST(PauseState, DurationsBeyondRangeStayRepresentable) {
    const PauseState::Date now = std::chrono::system_clock::now();
    // Infinity still reads as paused 50 years on, while NaN and -1e300 give states that are not
    // paused at now.
    const auto endless = PauseState::makeFromDuration(std::numeric_limits<double>::infinity(), now);
    EXPECT_TRUE(endless.isPaused(now + 24h * 365 * 50));
    EXPECT_FALSE(PauseState::makeFromDuration(std::numeric_limits<double>::quiet_NaN(), now).isPaused(now));
    EXPECT_FALSE(PauseState::makeFromDuration(-1e300, now).isPaused(now));
}

}  // namespace
}  // namespace tappino
