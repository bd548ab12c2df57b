#include "app/labels/NumberText.h"

#include <array>
#include <charconv>

namespace tappino {

std::string fixedText(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer.data(), result.ptr);
}

}  // namespace tappino
