#pragma once

#include <memory>

namespace tappino {

// Every random choice of the program goes through this interface, so a seeded source can replay it.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // For a bound of 2 or more a value in 0...bound-1; for a smaller bound 0.
    virtual int nextIndex(int bound) = 0;
    // A copy carrying the same state, so that a copied owner replays the same choices.
    virtual std::unique_ptr<RandomSource> clone() const = 0;

  protected:
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
};

}  // namespace tappino
