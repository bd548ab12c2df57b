#pragma once

#include <cstdint>
#include <string_view>

namespace tappino::soundgen {

// SplitMix64: a tiny generator whose output is the same everywhere, so a build always writes the same
// bytes. The standard distributions are avoided on purpose: their output differs between libraries.
class Random {
  public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // FNV-1a of the sound id, mixed with the take number: every take has its own stream.
    static std::uint64_t seedFor(std::string_view id, int take);

    std::uint64_t next();
    double uniform();                       // [0, 1)
    double bipolar();                       // [-1, 1)
    double range(double low, double high);  // [low, high)
    double gauss();                         // mean 0, deviation 1
    // A factor near 1 that varies the takes of one sound: 1 ± spread.
    double jitter(double spread) { return 1.0 + spread * bipolar(); }

  private:
    std::uint64_t m_state;
};

}  // namespace tappino::soundgen
