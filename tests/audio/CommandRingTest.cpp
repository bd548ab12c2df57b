/*
 * Checks CommandRing as a bounded first-in, first-out queue. A ring of 4 holds 3 items: push fails
 * when it is full and pop fails when it is empty. Between one producer thread and one consumer
 * thread, every item arrives once and in order.
 */
#include "app/audio/CommandRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace tappino {
namespace {

TEST(CommandRing, KeepsOrderAndRefusesWhenFull) {
    CommandRing<int, 4> ring;
    EXPECT_TRUE(ring.push(1));
    EXPECT_TRUE(ring.push(2));
    EXPECT_TRUE(ring.push(3));
    EXPECT_FALSE(ring.push(4));  // one slot stays free
    int v = 0;
    ASSERT_TRUE(ring.pop(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(ring.push(4));
    for (int expected : {2, 3, 4}) {
        ASSERT_TRUE(ring.pop(v));
        EXPECT_EQ(v, expected);
    }
    EXPECT_FALSE(ring.pop(v));
}

// Both sides spin instead of waiting, the producer on a full ring and the consumer on an empty
// one. 200,000 items through 64 slots wrap around the ring many times.
TEST(CommandRing, PassesEveryItemInOrderBetweenTwoThreads) {
    CommandRing<std::uint64_t, 64> ring;
    constexpr std::uint64_t count = 200'000;
    std::thread producer([&] {
        for (std::uint64_t i = 1; i <= count;)
            if (ring.push(i))
                ++i;
    });
    std::uint64_t expected = 1;
    std::uint64_t v = 0;
    while (expected <= count) {
        if (!ring.pop(v))
            continue;
        ASSERT_EQ(v, expected);
        ++expected;
    }
    producer.join();
}

}  // namespace
}  // namespace tappino
