#pragma once

#include "core/RandomSource.h"

#include <cstdint>
#include <optional>

namespace tappino {

// Uniform choices from the kernel's secure generator, without modulo bias.
class SystemRandomSource final : public RandomSource {
  public:
    int nextIndex(int bound) override;
    std::unique_ptr<RandomSource> clone() const override;

    // The multiply-and-reject step on one 64-bit draw: the candidate, or no value when it must be
    // drawn again. Exposed so that the rejection rule can be checked with chosen draws.
    static std::optional<std::uint64_t> candidate(std::uint64_t draw, std::uint64_t bound);

  private:
    static std::uint64_t draw64();
};

}  // namespace tappino
