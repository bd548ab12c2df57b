/*
 * Reads and writes the pre-preset settings backup in the defaults. applyPreset writes it only when
 * no readable backup was passed in, so repeated presets keep the earliest settings. restore hands
 * it back once and removes it.
 */
#include "app/model/AsmrSettingsBackup.h"

#include "app/model/StoredSettings.h"
#include "app/platform/Defaults.h"

#include <QDebug>

namespace tappino::AsmrSettingsBackup {

bool isStored(const Defaults& defaults) {
    return defaults.data(defaultsKey).has_value();
}

std::optional<DeciderSettings> load(const Defaults& defaults) {
    const auto data = defaults.data(defaultsKey);
    return data ? StoredSettings::decode(*data) : std::nullopt;
}

DeciderSettings applyPreset(const DeciderSettings& current, const std::optional<DeciderSettings>& backup,
                            Defaults& defaults) {
    const DeciderSettings preset = current.asmrVariant().normalized();
    if (!backup) {
        // If encoding fails nothing is written, yet the preset is still returned.
        if (const auto text = StoredSettings::encode(current))
            defaults.setData(defaultsKey, *text);
    }
    return preset;
}

std::optional<DeciderSettings> restore(Defaults& defaults) {
    const auto data = defaults.data(defaultsKey);
    if (!data)
        return std::nullopt;
    const auto decoded = StoredSettings::decode(*data);
    if (!decoded) {
        qWarning().noquote() << QString::fromUtf8(undecodableMessage.data(),
                                                  static_cast<qsizetype>(undecodableMessage.size()));
        return std::nullopt;
    }
    defaults.remove(defaultsKey);
    return decoded->normalized();
}

}  // namespace tappino::AsmrSettingsBackup
