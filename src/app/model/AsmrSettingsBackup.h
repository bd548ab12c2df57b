#pragma once

#include "core/DeciderSettings.h"

#include <optional>
#include <string_view>

namespace tappino {

class Defaults;

// The one copy of the settings from before the typing-for-pleasure preset was first applied.
namespace AsmrSettingsBackup {
inline constexpr std::string_view defaultsKey = "settingsBeforeAsmr";
inline constexpr std::string_view undecodableMessage =
    "Tappino: settingsBeforeAsmr could not be decoded; keeping the saved copy";

// Whether a backup is stored: data under the key, whether or not it decodes (any other kind of
// value is not a backup and offers nothing to restore).
bool isStored(const Defaults& defaults);
// The stored backup; none when absent or undecodable.
std::optional<DeciderSettings> load(const Defaults& defaults);
// The preset for the current settings; stores them as the backup unless a readable one exists.
DeciderSettings applyPreset(const DeciderSettings& current, const std::optional<DeciderSettings>& backup,
                            Defaults& defaults);
// Takes the backup out of the store (normalised); an undecodable one is logged and left in place.
std::optional<DeciderSettings> restore(Defaults& defaults);
}  // namespace AsmrSettingsBackup

}  // namespace tappino
