#pragma once

#include "core/CustomSound.h"
#include "core/Rotation.h"
#include "ui/widgets/Binding.h"

#include <QGroupBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace tappino {

class LabeledRow;
class SoundListModel;
class SoundPicker;

// The section "入れ替える音": the variants of a mode's sound with "削除" each, a picker and "追加" for a
// further sound, and "入れ替え方" once the list is not empty. The tab binds it to its mode:
//   auto* variants = new VariantsEditor({settingsBinding(model, &DeciderSettings::englishVariants),
//       settingsBinding(model, &DeciderSettings::englishRotation),
//       [&model] { return std::optional(model.settings().current().englishSound); },
//       [&model]() -> const auto& { return model.sounds().list(); }});
//   variants->refresh();   // at each refresh (BoundControls does it); never writes
class VariantsEditor final : public QGroupBox {
    Q_OBJECT

  public:
    // Room for a variant's name before it is cut with "…".
    static constexpr int variantNameChars = 28;

    struct Bindings {
        Binding<std::vector<std::string>> variants;
        Binding<Rotation> rotation;
        std::function<std::optional<std::string>()> mainSound;
        std::function<const std::vector<CustomSound>&()> customSounds;
        // The shared list of these sounds for the picker; without it the picker keeps a list of its own.
        SoundListModel* soundList = nullptr;
    };

    explicit VariantsEditor(Bindings bindings, QWidget* parent = nullptr);

    static bool isKnownSound(const std::string& id, const std::vector<CustomSound>& customSounds);
    static bool canAdd(const std::string& candidate, const std::vector<std::string>& variants,
                       const std::optional<std::string>& mainSound,
                       const std::vector<CustomSound>& customSounds);

    bool canAdd() const;
    void add();
    void remove(int position);
    const std::string& candidate() const { return m_candidate; }
    void setCandidate(std::string id);

    void refresh();
    QPushButton* addButton() const { return m_add; }
    QComboBox* rotationBox() const { return m_rotation; }
    SoundPicker* candidatePicker() const { return m_picker; }

  private:
    void resetCandidateIfUnknown();
    void refreshRows(const std::vector<std::string>& variants);

    Bindings m_bindings;
    std::string m_candidate;
    std::vector<std::string> m_seenCustomIDs;
    QVBoxLayout* m_rows;
    SoundPicker* m_picker;
    QPushButton* m_add;
    LabeledRow* m_rotationRow;
    QComboBox* m_rotation;
};

}  // namespace tappino
