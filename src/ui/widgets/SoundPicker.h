#pragma once

#include "core/CustomSound.h"
#include "ui/widgets/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace tappino {

// A pop-up choice of one sound: optionally "無音", then one section per sound category, then "自分の音"
// for the custom sounds. A required setting goes through optionalBinding (no "無音" then):
//   auto* picker = new SoundPicker(L("音"),
//       SoundPicker::optionalBinding(settingsBinding(model, &DeciderSettings::englishSound)),
//       false, [&model]() -> const auto& { return model.customSounds(); });
//   picker->refresh();   // from the tab's refresh(); never writes
// An id no entry stands for leaves the pop-up without a visible choice.
class SoundPicker final : public QWidget {
    Q_OBJECT

  public:
    using Selection = std::optional<std::string>;
    using CustomSounds = std::function<const std::vector<CustomSound>&()>;
    // Item roles: the sound id (none on headers, separators and "無音"), and the "無音" marker.
    static constexpr int soundRole = Qt::UserRole;
    static constexpr int noneRole = Qt::UserRole + 1;

    SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone,
                CustomSounds customSounds, QWidget* parent = nullptr);

    // A required sound id for a picker without "無音": writing no sound is ignored.
    static Binding<Selection> optionalBinding(Binding<std::string> binding);

    void refresh();
    QComboBox* comboBox() const { return m_combo; }

  private:
    void rebuildItems(const std::vector<CustomSound>& customSounds);
    void choose(int index);

    Binding<Selection> m_selection;
    bool m_allowsNone;
    CustomSounds m_customSounds;
    QComboBox* m_combo;
    // The custom sounds the items were built for, as id and name.
    std::vector<std::pair<std::string, std::string>> m_builtFor;
    bool m_built = false;
};

}  // namespace tappino
