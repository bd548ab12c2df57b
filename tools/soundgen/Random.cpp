/*
 * Implements the generator declared in Random.h. seedFor hashes an id byte by byte and mixes in
 * the take number. next advances the state by a fixed step and scrambles it. Every other draw is
 * built from next, so the number of draws a recipe makes decides every later value.
 */
#include "Random.h"

#include <cmath>
#include <numbers>

namespace tappino::soundgen {

std::uint64_t Random::seedFor(std::string_view id, int take) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash ^ static_cast<std::uint64_t>(take);
}

std::uint64_t Random::next() {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Random::uniform() {
    // The top 53 bits times 2^-53 give a value in [0, 1) that a double holds exactly.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::bipolar() {
    return 2.0 * uniform() - 1.0;
}

double Random::range(double low, double high) {
    return low + (high - low) * uniform();
}

double Random::gauss() {
    // This is the Box-Muller cosine branch. It takes two uniforms per call and uses no sine
    // partner.
    const double u1 = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace tappino::soundgen
