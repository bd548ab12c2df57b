// Which settings use a custom sound: what deleting it would change.
#include "app/labels/Localized.h"
#include "ui/settings/SoundsTab.h"

#include <algorithm>

namespace tappino {

bool SoundsTab::settingsReference(const DeciderSettings& settings, const std::string& id) {
    const auto contains = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    return settings.englishSound == id || settings.accentSound == id || settings.japaneseSound == id ||
           contains(settings.englishVariants) || contains(settings.japaneseVariants) ||
           std::any_of(settings.specialKeys.begin(), settings.specialKeys.end(),
                       [&](const auto& entry) { return entry.second.sound == id; });
}

bool SoundsTab::isInUse(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                        const std::string& id) {
    return settingsReference(current, id) || std::any_of(sets.begin(), sets.end(), [&](const SoundSet& set) {
               return settingsReference(set.settings(), id);
           });
}

bool SoundsTab::isUsedAsJapaneseSound(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                                      const std::string& id) {
    return current.japaneseSound == id || std::any_of(sets.begin(), sets.end(), [&](const SoundSet& set) {
               return set.settings().japaneseSound == id;
           });
}

QString SoundsTab::deleteMessage(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                                 const std::string& id) {
    if (!isInUse(current, sets, id))
        return L("元には戻せません。");
    if (isUsedAsJapaneseSound(current, sets, id))
        return L(
            "元には戻せません。使っている設定は既定の音に戻ります（日本語の音に使っている場合は無音になります"
            "）。");
    return L("元には戻せません。使っている設定は既定の音に戻ります。");
}

}  // namespace tappino
