#pragma once

#include "core/DeciderSettings.h"
#include "core/KeyKind.h"
#include "core/MarginBell.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// Whether a series sets only special-key sounds (and maybe the bell) or every key's sound.
enum class SeriesScope { specialKeysOnly, allKeys };

const std::vector<SeriesScope>& seriesScopeAllCases();
std::string_view seriesScopeRawValue(SeriesScope scope);
std::optional<SeriesScope> seriesScopeFromRawValue(std::string_view raw);

// A named theme of matching sounds applied on top of the current settings. Never stored.
struct SoundSeries {
    std::string id;
    std::string name;
    SeriesScope scope = SeriesScope::specialKeysOnly;
    // The sound of every character key; used only with allKeys.
    std::optional<std::string> characterSound;
    std::map<SpecialKey, std::string> specialKeys;
    // Replaces the settings' bell when present.
    std::optional<MarginBell> marginBell;
    std::map<std::uint16_t, std::string> keySounds;
    // Volumes that override the keys' current volumes.
    std::map<SpecialKey, double> specialKeyVolumes;

    // The settings with this series applied; not normalised (the caller does that).
    DeciderSettings apply(const DeciderSettings& settings) const;
    // The distinct ids of the character sound, the special keys in key order, then the bell.
    std::vector<std::string> soundIDs() const;

    friend bool operator==(const SoundSeries&, const SoundSeries&) = default;
};

}  // namespace tappino
