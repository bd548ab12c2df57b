#pragma once

#include "core/KeyKind.h"
#include "core/SettingsEnums.h"
#include "core/SpecialKeySound.h"
#include "ui/widgets/Binding.h"

#include <QGroupBox>

#include <functional>
#include <optional>
#include <string>

namespace tappino {

class AppModel;
class BoundControls;

// One special key: its sound or "無音", and while it has a sound its volume, the input mode it sounds
// in and its pitch. "無音" removes the key's entry, so a later sound starts again from the defaults.
class SpecialKeyRow final : public QGroupBox {
    Q_OBJECT

  public:
    SpecialKeyRow(AppModel& model, SpecialKey key, QWidget* parent = nullptr);

    void refresh();
    SpecialKey key() const { return m_key; }

    // The four bindings of the row; sets without an entry change nothing, except choosing a sound.
    Binding<std::optional<std::string>> soundBinding();
    Binding<double> volumeBinding();
    Binding<KeyScope> scopeBinding();
    Binding<int> pitchBinding();

  private:
    std::optional<SpecialKeySound> entry() const;
    // Changes the entry of the key in a copy of the settings, when it has one.
    void editEntry(const std::function<void(SpecialKeySound&)>& edit);

    AppModel& m_model;
    SpecialKey m_key;
    BoundControls* m_bound;
};

}  // namespace tappino
