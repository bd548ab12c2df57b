#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tappino {

// The case of an enumeration whose raw values are listed in declaration order.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromRawValue(const std::array<std::string_view, N>& raws, std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i) {
        if (raws[i] == raw)
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace tappino
