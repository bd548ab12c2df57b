/*
 * Checks the RandomSource implementations and TakePicker, which uses them. nextIndex(bound)
 * returns a value in [0, bound), and bounds of 1 or less return 0. SeededRandomSource follows
 * SplitMix64 and moves its state by a fixed step per real draw. SystemRandomSource rejects biased
 * raw values through its static candidate function. TakePicker remembers the last take per sound
 * ID and draws from the remaining takes. ScriptedSource feeds chosen draws and records every bound
 * TakePicker asks for.
 */
#include "core/SeededRandomSource.h"
#include "core/SystemRandomSource.h"
#include "core/TakePicker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace tappino {
namespace {

// Returns the scripted values in turn and records the bounds it was asked for.
class ScriptedSource final : public RandomSource {
  public:
    explicit ScriptedSource(std::vector<int> values) : m_values(std::move(values)) {}
    int nextIndex(int bound) override {
        bounds.push_back(bound);
        // After the push, bounds.size() - 1 is the number of earlier calls, so the nth call
        // returns m_values[(n - 1) % size].
        return m_values.empty() ? 0 : m_values[(bounds.size() - 1) % m_values.size()];
    }
    std::unique_ptr<RandomSource> clone() const override { return std::make_unique<ScriptedSource>(*this); }
    std::vector<int> bounds;

  private:
    std::vector<int> m_values;
};

TEST(SeededRandomSource, FollowsSplitMix64AndIgnoresSmallBounds) {
    SeededRandomSource source(0);
    // Bounds of 0, 1 and below return 0 without moving the state, which is still 0 afterwards.
    EXPECT_EQ(source.nextIndex(0), 0);
    EXPECT_EQ(source.nextIndex(1), 0);
    EXPECT_EQ(source.nextIndex(-5), 0);
    EXPECT_EQ(source.state(), 0u);
    std::vector<int> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(source.nextIndex(10));
    EXPECT_EQ(got, (std::vector<int>{5, 0, 9, 4}));
    // Four draws from seed 0 leave the state at four times the fixed increment, one step per draw.
    EXPECT_EQ(source.state(), 4 * 0x9E3779B97F4A7C15ULL);
}

TEST(SeededRandomSource, SameSeedSameSequenceAndCloneCarriesState) {
    SeededRandomSource a(12345);
    SeededRandomSource b(12345);
    a.nextIndex(7);
    b.nextIndex(7);
    // The clone is taken after one draw and must continue the same sequence as both a and b.
    auto copy = a.clone();
    // The largest int bound is included to check the range at its extreme.
    for (int bound : {2, 3, 100, std::numeric_limits<int>::max()}) {
        const int x = a.nextIndex(bound);
        EXPECT_EQ(x, b.nextIndex(bound));
        EXPECT_EQ(x, copy->nextIndex(bound));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, bound);
    }
}

TEST(SystemRandomSource, StaysInRangeAndReachesEveryValue) {
    SystemRandomSource source;
    EXPECT_EQ(source.nextIndex(0), 0);
    EXPECT_EQ(source.nextIndex(1), 0);
    for (int i = 0; i < 2000; ++i) {
        const int x = source.nextIndex(1001);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 1000);
    }
    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(source.nextIndex(3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(SystemRandomSource, RejectsOnlyTheBiasedLowParts) {
    // As the expected values show, the result is the high 64 bits of x * bound and the low 64 bits
    // are tested against the threshold. top * 3 is 2 * 2^64 + (2^64 - 3), which gives 2. (top / 3
    // + 1) * 3 is 2^64 + 2, which gives 1.
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // For bound 3 the threshold (2^64 - 3) mod 3 is 1: a zero low part is drawn again.
    EXPECT_EQ(SystemRandomSource::candidate(0, 3), std::nullopt);
    EXPECT_EQ(SystemRandomSource::candidate(top, 3), 2u);
    EXPECT_EQ(SystemRandomSource::candidate(top / 3 + 1, 3), 1u);
    // Powers of two divide 2^64: nothing is rejected.
    EXPECT_EQ(SystemRandomSource::candidate(0, 4), 0u);
    EXPECT_EQ(SystemRandomSource::candidate(top, 4), 3u);
    // For bound 1001 the threshold is 2^64 mod 1001 = 16: low parts 0...15 are rejected, 16 accepted.
    constexpr std::uint64_t b = 1001;
    const std::uint64_t inverse = [] {
        // 1001 is odd, so x = 1 is its inverse modulo 2; each step doubles the correct low bits,
        // 2, 4, 8, 16, 32, 64, so six steps suffice.
        std::uint64_t x = 1;  // Newton iteration for 1001^-1 mod 2^64
        for (int i = 0; i < 6; ++i)
            x *= 2 - b * x;
        return x;
    }();
    // 15 * inverse * 1001 is 15 modulo 2^64, so the low part is 15, just under the threshold.
    EXPECT_EQ(SystemRandomSource::candidate(15 * inverse, b), std::nullopt);
    EXPECT_TRUE(SystemRandomSource::candidate(16 * inverse, b).has_value());
    EXPECT_TRUE(SystemRandomSource::candidate(2000 * inverse, b).has_value());
}

TEST(TakePicker, SingleTakeDrawsNothing) {
    TakePicker picker;
    ScriptedSource source({3});
    // With one take, or zero, the result is 1, no draw is made and nothing is remembered.
    EXPECT_EQ(picker.pick("click", 1, source), 1);
    EXPECT_EQ(picker.pick("click", 0, source), 1);
    EXPECT_TRUE(source.bounds.empty());
    EXPECT_TRUE(picker.last().empty());
}

TEST(TakePicker, NeverRepeatsTheLastTake) {
    TakePicker picker;
    SeededRandomSource source(7);
    for (int takes : {2, 3, 5}) {
        const std::string id = "s" + std::to_string(takes);
        int previous = picker.pick(id, takes, source);
        // 200 picks for each take count; each must differ from the one before and stay in
        // 1..takes.
        std::set<int> seen{previous};
        for (int i = 0; i < 200; ++i) {
            const int take = picker.pick(id, takes, source);
            ASSERT_NE(take, previous);
            ASSERT_GE(take, 1);
            ASSERT_LE(take, takes);
            seen.insert(take);
            previous = take;
        }
        // Every take is reached in the end.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(takes));
    }
}

TEST(TakePicker, SkipsOverTheLastTakeAndForgetsOneThatNoLongerExists) {
    TakePicker picker;
    ScriptedSource source({3, 2, 0, 1});
    EXPECT_EQ(picker.pick("x", 4, source), 4);  // no last take: bound 4, draw 3
    // Take 4 was last but the sound now has 3 takes: all three are open again, 3 included.
    EXPECT_EQ(picker.pick("x", 3, source), 3);
    EXPECT_EQ(picker.pick("x", 3, source), 1);  // draw 0 among the two others
    EXPECT_EQ(picker.pick("x", 3, source), 3);  // draw 1 -> 2, at or above the last take 1 -> 3
    // The bound is 4 with no last take, 3 when the last take lies beyond the count, and 2 once a
    // valid last take is left out.
    EXPECT_EQ(source.bounds, (std::vector<int>{4, 3, 2, 2}));
    EXPECT_EQ(picker.last().at("x"), 3);
}

TEST(TakePicker, LimitsADrawBeyondTheBound) {
    struct Case {
        int takes;
        int draw;
        bool hasLast;
    };
    // Draws of 7 and -4 lie outside every bound. With hasLast, the first pick draws 0 and so makes
    // take 1 the last, which the second pick must still avoid.
    const Case cases[] = {{3, 7, false}, {3, -4, false}, {3, 7, true}, {3, -4, true}, {2, 100, true}};
    for (const auto& c : cases) {
        TakePicker picker;
        ScriptedSource first({0});
        if (c.hasLast)
            picker.pick("x", c.takes, first);
        ScriptedSource wild({c.draw});
        const int take = picker.pick("x", c.takes, wild);
        EXPECT_GE(take, 1) << c.draw;
        EXPECT_LE(take, c.takes) << c.draw;
        if (c.hasLast) {
            EXPECT_NE(take, 1) << c.draw;
        }
    }
}

}  // namespace
}  // namespace tappino
