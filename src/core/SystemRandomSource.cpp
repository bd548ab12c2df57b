#include "core/SystemRandomSource.h"

#include <sys/random.h>

#include <array>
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
    // One system call per key press would cost more than the whole decision, so values come from a
    // small per-thread reserve that the kernel's generator refills. Each value is used once.
    struct Reserve {
        std::array<std::uint64_t, 32> values{};
        std::size_t next = 32;
    };
    thread_local Reserve reserve;
    if (reserve.next == reserve.values.size()) {
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(reserve.values.data());
        const std::size_t size = sizeof reserve.values;
        while (got < size) {
            const ssize_t n = getrandom(bytes + got, size - got, 0);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                break;
            }
        }
        if (got < size) {
            // Without getrandom(2) (very old kernels), the library's device source is the next best.
            std::random_device device;
            return (static_cast<std::uint64_t>(device()) << 32) ^ device();
        }
        reserve.next = 0;
    }
    const std::uint64_t value = reserve.values[reserve.next];
    reserve.values[reserve.next++] = 0;
    return value;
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
