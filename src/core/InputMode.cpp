/*
 * Converts InputMode to and from the raw names "english" and "japanese". Matching is exact and
 * case-sensitive, any other text gives no mode, and the list of all cases is built once.
 */
#include "core/InputMode.h"

#include "core/Lasting.h"

namespace tappino {

const std::vector<InputMode>& inputModeAllCases() {
    static const std::vector<InputMode>& all =
        lasting(std::vector<InputMode>{InputMode::english, InputMode::japanese});
    return all;
}

std::string_view inputModeRawValue(InputMode mode) {
    return mode == InputMode::english ? "english" : "japanese";
}

std::optional<InputMode> inputModeFromRawValue(std::string_view raw) {
    if (raw == "english")
        return InputMode::english;
    if (raw == "japanese")
        return InputMode::japanese;
    return std::nullopt;
}

}  // namespace tappino
