#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

// The two ways the program sounds: Latin-letter input and Japanese input.
enum class InputMode { english, japanese };

const std::vector<InputMode>& inputModeAllCases();
std::string_view inputModeRawValue(InputMode mode);
std::optional<InputMode> inputModeFromRawValue(std::string_view raw);

}  // namespace tappino
