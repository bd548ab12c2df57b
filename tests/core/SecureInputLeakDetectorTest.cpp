/*
 * Drives the secure input leak detector through timed sequences of readings, each a secure-input
 * holder PID and a front app PID, and checks the state after every reading. The table-driven run
 * helper builds a fresh detector with the default threshold for each scenario, so scenarios share
 * no state, while the steps of one scenario run in order against the same detector. The tables
 * show a five-second default: a holder other than the front app becomes a leak only after holding
 * that long. A change of holder, or a front app that matches the holder or disappears, ends a leak
 * at once. A clock that moves backwards restarts the wait but does not end a leak already
 * reported.
 */
#include "core/SecureInputLeakDetector.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

using Transition = SecureInputLeakDetector::Transition;
using Pid = std::optional<std::int32_t>;

// Offsets a default-constructed Date by the given seconds, converting the double to the clock's
// own tick so 4.9 and 6.9 stay distinct from 5 and 7.
SecureInputLeakDetector::Date at(double seconds) {
    return SecureInputLeakDetector::Date{} + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                 std::chrono::duration<double>(seconds));
}

// One reading and what must hold after it: t goes through at, expected is the transition update
// must return, and leakedAfter and candidateAfter are the state read back afterwards.
struct Step {
    double t;
    Pid secure;
    Pid front;
    Transition expected;
    bool leakedAfter;
    Pid candidateAfter;
};

void run(const char* name, const std::vector<Step>& steps) {
    auto detector = SecureInputLeakDetector::make(SecureInputLeakDetector::defaultThreshold);
    int i = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(detector.update(at(s.t), s.secure, s.front), s.expected) << name << " step " << i;
        EXPECT_EQ(detector.isLeaked(), s.leakedAfter) << name << " step " << i;
        EXPECT_EQ(detector.candidatePID(), s.candidateAfter) << name << " step " << i;
        // leakedPID is checked as a derived value, equal to the candidate while leaked and empty
        // otherwise, so the tables need no column for it.
        EXPECT_EQ(detector.leakedPID(), s.leakedAfter ? s.candidateAfter : std::nullopt)
            << name << " step " << i;
        ++i;
    }
}

TEST(SecureInputLeakDetector, LeaksAfterTheThresholdAndClearsAtOnce) {
    // The wait runs from the first reading with this holder: 4.9 is short and 5.0 reaches the
    // threshold exactly, and when the front app becomes the holder the leak ends and the candidate
    // clears in the same step.
    run("threshold", {
                         {0, 10, 20, Transition::none, false, 10},
                         {4.9, 10, 20, Transition::none, false, 10},
                         {5.0, 10, 20, Transition::started, true, 10},
                         {6, 10, 20, Transition::none, true, 10},
                         {7, 10, 10, Transition::ended, false, std::nullopt},
                     });
    // The candidate changes to PID 11 at t=3, so the wait starts over: 7.9 is still short and 8 =
    // 3 + 5 starts the leak.
    run("new holder restarts the wait", {
                                            {0, 10, 20, Transition::none, false, 10},
                                            {3, 11, 20, Transition::none, false, 11},
                                            {7.9, 11, 20, Transition::none, false, 11},
                                            {8, 11, 20, Transition::started, true, 11},
                                        });
    // A new holder while leaked returns ended rather than none and becomes the candidate from t=6,
    // then leaks on its own at 11 = 6 + 5.
    run("another holder ends a leak", {
                                          {0, 10, 20, Transition::none, false, 10},
                                          {5, 10, 20, Transition::started, true, 10},
                                          {6, 12, 20, Transition::ended, false, 12},
                                          {11, 12, 20, Transition::started, true, 12},
                                      });
    // Losing the front app ends the leak and empties the candidate even though PID 10 still holds;
    // with no holder at all the next step is quiet.
    run("no front app clears a leak",
        {
            {0, 10, 20, Transition::none, false, 10},
            {9, 10, 20, Transition::started, true, 10},
            {10, 10, std::nullopt, Transition::ended, false, std::nullopt},
            {11, std::nullopt, std::nullopt, Transition::none, false, std::nullopt},
        });
    // Going from 10 back to 2 keeps the candidate but moves its start to 2, so the leak starts at
    // 7 = 2 + 5; later backward steps to 1 and 2 while leaked return none and keep the leak.
    run("clock goes back", {
                               {10, 10, 20, Transition::none, false, 10},
                               {2, 10, 20, Transition::none, false, 10},
                               {6.9, 10, 20, Transition::none, false, 10},
                               {7, 10, 20, Transition::started, true, 10},
                               {1, 10, 20, Transition::none, true, 10},
                               {2, 10, 20, Transition::none, true, 10},
                           });
}

TEST(SecureInputLeakDetector, ClockGoingBackRestartsTheWaitFromTheEarlierTime) {
    auto detector = SecureInputLeakDetector::make(5.0);
    detector.update(at(10), 10, 20);
    EXPECT_EQ(detector.update(at(2), 10, 20), Transition::none);
    // The start time after the backward step is the earlier reading itself, not the first reading
    // at 10.
    EXPECT_EQ(detector.candidateSince(), at(2));
    auto fresh = SecureInputLeakDetector::make(5.0);
    EXPECT_EQ(fresh.candidateSince(), std::nullopt);
    // Equality compares the whole state, so the detector differs from a fresh one while it has a
    // candidate, and a single reading with no holder makes it equal to a fresh detector with the
    // same threshold again.
    EXPECT_NE(fresh, detector);
    detector.update(at(3), std::nullopt, 20);
    EXPECT_EQ(fresh, detector);
}

// isHeldElsewhere is true only when both PIDs are present and differ.
TEST(SecureInputLeakDetector, HeldElsewhereNeedsTwoDifferentPids) {
    EXPECT_TRUE(SecureInputLeakDetector::isHeldElsewhere(10, 20));
    EXPECT_FALSE(SecureInputLeakDetector::isHeldElsewhere(10, 10));
    EXPECT_FALSE(SecureInputLeakDetector::isHeldElsewhere(std::nullopt, 20));
    EXPECT_FALSE(SecureInputLeakDetector::isHeldElsewhere(10, std::nullopt));
}

}  // namespace
}  // namespace tappino
