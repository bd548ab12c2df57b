#pragma once

#include "app/platform/Defaults.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace tappino {

// The keys the older version kept, copied in this order.
inline constexpr std::array<std::string_view, 7> legacyDefaultsKeys{
    "deciderSettings",         "customSounds", "soundSets",
    "lastAppliedSetID",        "excludedApps", "inputSourceOverrides",
    "launchAtLoginInitialized"};

inline constexpr std::string_view migratedFromLegacyDomainKey = "migratedFromLegacyDomain";

// Copies the older store's values into `defaults` where it has none yet, once: a flag in
// `defaults` records that it ran. `openLegacy` is called only when the copy is still to be done
// and may give nothing (no older store), which counts as empty. Returns the number of values copied.
int migrateLegacyDefaults(const std::function<std::unique_ptr<Defaults>()>& openLegacy, Defaults& defaults);

}  // namespace tappino
