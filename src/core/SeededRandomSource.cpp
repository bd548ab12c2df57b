/*
 * Advances a 64-bit state once per draw and mixes it into an index. Bounds below 2 return 0
 * without advancing, so they leave later choices unchanged.
 */
#include "core/SeededRandomSource.h"

namespace tappino {

int SeededRandomSource::nextIndex(int bound) {
    if (bound < 2)
        return 0;
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return static_cast<int>(z % static_cast<std::uint64_t>(bound));
}

std::unique_ptr<RandomSource> SeededRandomSource::clone() const {
    return std::make_unique<SeededRandomSource>(*this);
}

}  // namespace tappino
