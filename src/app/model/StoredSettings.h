#pragma once

#include "core/DeciderSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// The settings' stored form: JSON text, as kept under "deciderSettings" and in the pre-preset backup.
namespace StoredSettings {
// The settings as stored text; none when they hold a value that cannot be written.
std::optional<std::string> encode(const DeciderSettings& settings);
// Tolerant per key; none when the text is not a JSON object.
std::optional<DeciderSettings> decode(std::string_view text);
}  // namespace StoredSettings

}  // namespace tappino
