#pragma once

#include "core/RandomSource.h"

#include <cstdint>

namespace tappino {

// A reproducible source: the same seed gives the same choices (SplitMix64, plain modulo).
class SeededRandomSource final : public RandomSource {
  public:
    explicit SeededRandomSource(std::uint64_t seed) : m_state(seed) {}

    int nextIndex(int bound) override;
    std::unique_ptr<RandomSource> clone() const override;
    std::uint64_t state() const { return m_state; }

  private:
    std::uint64_t m_state;
};

}  // namespace tappino
