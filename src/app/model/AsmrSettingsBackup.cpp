#include "app/model/AsmrSettingsBackup.h"

#include "app/platform/Defaults.h"
#include "core/Json.h"

#include <QDebug>

namespace tappino::AsmrSettingsBackup {

std::optional<std::string> encode(const DeciderSettings& settings) {
    const auto json = settings.encode();
    if (!json)
        return std::nullopt;
    return dumpJson(*json);
}

std::optional<DeciderSettings> decode(std::string_view text) {
    const auto json = parseJson(text);
    if (!json)
        return std::nullopt;
    return DeciderSettings::makeFromDecoder(*json);
}

bool isStored(const Defaults& defaults) {
    return defaults.data(defaultsKey).has_value();
}

std::optional<DeciderSettings> load(const Defaults& defaults) {
    const auto data = defaults.data(defaultsKey);
    return data ? decode(*data) : std::nullopt;
}

DeciderSettings applyPreset(const DeciderSettings& current, const std::optional<DeciderSettings>& backup,
                            Defaults& defaults) {
    const DeciderSettings preset = current.asmrVariant().normalized();
    if (!backup) {
        if (const auto text = encode(current))
            defaults.setData(defaultsKey, *text);
    }
    return preset;
}

std::optional<DeciderSettings> restore(Defaults& defaults) {
    const auto data = defaults.data(defaultsKey);
    if (!data)
        return std::nullopt;
    const auto decoded = decode(*data);
    if (!decoded) {
        qWarning().noquote() << QString::fromUtf8(undecodableMessage.data(),
                                                  static_cast<qsizetype>(undecodableMessage.size()));
        return std::nullopt;
    }
    defaults.remove(defaultsKey);
    return decoded->normalized();
}

}  // namespace tappino::AsmrSettingsBackup
