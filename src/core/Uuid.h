#pragma once

#include "core/RandomSource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// A 128-bit UUID with a strict canonical text form: 8-4-4-4-12 hexadecimal digits with hyphens,
// 36 characters, nothing around them. Set ids are printed upper-case, custom-sound ids lower-case.
class Uuid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    explicit Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    // Hex digits of either case; braces, missing hyphens or any other character give no value.
    static std::optional<Uuid> parse(std::string_view text);
    // A random (version 4) UUID.
    static Uuid random(RandomSource& source);

    std::string upperText() const;
    std::string lowerText() const;
    const Bytes& bytes() const { return m_bytes; }

    friend bool operator==(const Uuid&, const Uuid&) = default;

  private:
    std::string text(const char* digits) const;

    Bytes m_bytes;
};

}  // namespace tappino
