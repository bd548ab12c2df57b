/*
 * Copies each listed key that `defaults` lacks from the older store, then sets the flag even when
 * nothing was copied, so every later call returns 0.
 */
#include "app/model/Migration.h"

namespace tappino {

int migrateLegacyDefaults(const std::function<std::unique_ptr<Defaults>()>& openLegacy, Defaults& defaults) {
    // Any stored value counts as done, even false.
    if (defaults.contains(migratedFromLegacyDomainKey))
        return 0;
    int count = 0;
    if (const std::unique_ptr<Defaults> legacy = openLegacy()) {
        for (const std::string_view key : legacyDefaultsKeys) {
            if (defaults.contains(key))
                continue;
            // An invalid value or a failed write is skipped and not counted.
            const QVariant value = legacy->value(key);
            if (value.isValid() && defaults.setValue(key, value))
                ++count;
        }
    }
    defaults.setBool(migratedFromLegacyDomainKey, true);
    return count;
}

}  // namespace tappino
