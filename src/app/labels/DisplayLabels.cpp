#include "app/labels/DisplayLabels.h"

#include "core/SoundSet.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace tappino {

std::string soundSetDisplayName(const SoundSet& set) {
    static constexpr std::array<std::pair<const char*, const char*>, 3> builtInNames{{
        {"5D2F8600-0000-4000-8000-000000000001", QT_TRANSLATE_NOOP("DisplayLabels", "静か")},
        {"5D2F8600-0000-4000-8000-000000000002", QT_TRANSLATE_NOOP("DisplayLabels", "タイプライター")},
        {"5D2F8600-0000-4000-8000-000000000003", QT_TRANSLATE_NOOP("DisplayLabels", "ゲーム風")},
    }};
    if (set.isBuiltIn()) {
        const std::string id = set.id().upperText();
        for (const auto& [builtInID, name] : builtInNames) {
            if (id == builtInID)
                return QCoreApplication::translate("DisplayLabels", name).toStdString();
        }
    }
    return set.name();
}

}  // namespace tappino
