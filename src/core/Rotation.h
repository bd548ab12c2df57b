#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

// How a sound and its variants take turns.
enum class Rotation { sequential, random };

const std::vector<Rotation>& rotationAllCases();
std::string_view rotationRawValue(Rotation rotation);
std::optional<Rotation> rotationFromRawValue(std::string_view raw);

}  // namespace tappino
