#include "core/SystemRandomSource.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace tappino {

namespace {

__extension__ typedef unsigned __int128 UInt128;

}  // namespace

std::optional<std::uint64_t> SystemRandomSource::candidate(std::uint64_t draw, std::uint64_t bound) {
    const UInt128 product = static_cast<UInt128>(draw) * bound;
    const auto low = static_cast<std::uint64_t>(product);
    const auto high = static_cast<std::uint64_t>(product >> 64);
    // A low part at least equal to the bound is always accepted; below it, only at or above the
    // threshold (2^64 - bound) mod bound, which removes the bias of the partial last interval.
    if (low >= bound || low >= (0 - bound) % bound)
        return high;
    return std::nullopt;
}

std::uint64_t SystemRandomSource::draw64() {
    std::uint64_t value = 0;
    for (;;) {
        const ssize_t got = getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value))
            return value;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
    }
    // Without getrandom(2) (very old kernels), the library's device source is the next best.
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

int SystemRandomSource::nextIndex(int bound) {
    if (bound < 2)
        return 0;
    const auto b = static_cast<std::uint64_t>(bound);
    for (;;) {
        if (auto value = candidate(draw64(), b))
            return static_cast<int>(*value);
    }
}

std::unique_ptr<RandomSource> SystemRandomSource::clone() const {
    return std::make_unique<SystemRandomSource>();
}

}  // namespace tappino
