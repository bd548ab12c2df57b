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

class ElidingComboBox;
class SoundListModel;

// A pop-up choice of one sound: optionally "無音", then one section per sound category, then "自分の音"
// for the custom sounds. Every picker shows the one list of the application model, so an open picker
// costs nothing per sound. A required setting goes through optionalBinding (no "無音" then):
//   auto* picker = new SoundPicker(L("音"),
//       SoundPicker::optionalBinding(settingsBinding(model, &DeciderSettings::englishSound)),
//       false, SoundListModel::shared(model));
//   picker->refresh();   // at each refresh (BoundControls does it); never writes
// An id no entry stands for leaves the pop-up without a visible choice. Long names are elided.
class SoundPicker final : public QWidget {
    Q_OBJECT

  public:
    using Selection = std::optional<std::string>;
    using CustomSounds = std::function<const std::vector<CustomSound>&()>;
    // Item roles: the sound id (none on headers, separators and "無音"), and the "無音" marker.
    static constexpr int soundRole = Qt::UserRole;
    static constexpr int noneRole = Qt::UserRole + 1;

    SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone, SoundListModel& sounds,
                QWidget* parent = nullptr);
    // A picker with a list of its own over the given sounds, read again at each refresh(): for a
    // picker outside the settings window's model.
    SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone,
                CustomSounds customSounds, QWidget* parent = nullptr);

    // A required sound id for a picker without "無音": writing no sound is ignored.
    static Binding<Selection> optionalBinding(Binding<std::string> binding);

    void refresh();
    QComboBox* comboBox() const;
    SoundListModel& sounds() const { return m_sounds; }

  private:
    void choose(int index);

    Binding<Selection> m_selection;
    bool m_allowsNone;
    SoundListModel& m_sounds;
    bool m_ownsList;
    ElidingComboBox* m_combo;
};

}  // namespace tappino
