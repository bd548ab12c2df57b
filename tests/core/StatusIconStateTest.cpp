/*
 * Checks that `statusIconStateMake` picks the icon by the first condition that holds. The order
 * is: missing tap permission, then paused, then leaked secure input, then active secure input,
 * then Japanese mode, then lit or plain English.
 */
#include "core/StatusIconState.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(StatusIconState, FirstHoldingConditionWins) {
    using S = StatusIconState;
    constexpr auto en = InputMode::english;
    constexpr auto ja = InputMode::japanese;
    struct Case {
        StatusIconInputs inputs;
        S expected;
    };
    // tap, paused, secure active, leaked, mode, lit
    const Case cases[] = {
        {{false, true, true, true, ja, true}, S::needsPermission},
        {{false, false, false, false, en, false}, S::needsPermission},
        {{true, true, true, true, ja, true}, S::paused},
        {{true, false, true, true, ja, true}, S::secureInputLeaked},
        {{true, false, false, true, en, false}, S::secureInputLeaked},
        {{true, false, true, false, ja, true}, S::blockedBySecureInput},
        {{true, false, false, false, ja, true}, S::japanese},
        {{true, false, false, false, en, true}, S::englishLit},
        {{true, false, false, false, en, false}, S::english},
    };
    // The expected state is streamed as an integer so a failure shows which case broke.
    for (const auto& c : cases) {
        EXPECT_EQ(statusIconStateMake(c.inputs), c.expected) << static_cast<int>(c.expected);
    }
}

}  // namespace
}  // namespace tappino
