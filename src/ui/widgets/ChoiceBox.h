#pragma once

#include "ui/widgets/Binding.h"

#include <QComboBox>
#include <QString>

#include <utility>
#include <vector>

namespace tappino {

// A pop-up choice among fixed entries, each standing for one case of an enumeration; writes only when
// the user picks another case:
//   auto* box = new ChoiceBox(entries(playModeAllCases(), playModeDisplayName),
//                             enumBinding(settingsBinding(model, &DeciderSettings::playMode)));
//   box->refresh();   // at each refresh (BoundControls does it); never writes
class ChoiceBox final : public QComboBox {
    Q_OBJECT

  public:
    using Entries = std::vector<std::pair<QString, int>>;

    ChoiceBox(const Entries& entries, Binding<int> value, QWidget* parent = nullptr);

    void refresh();

    // The entries of every case in order, labelled by the display function (UTF-8 text).
    template <typename Enum, typename Label>
    static Entries entries(const std::vector<Enum>& cases, Label label) {
        Entries result;
        for (Enum value : cases)
            result.emplace_back(label(value), static_cast<int>(value));
        return result;
    }

  private:
    Binding<int> m_value;
};

template <typename Enum>
Binding<int> enumBinding(Binding<Enum> binding) {
    return {[get = binding.get] { return static_cast<int>(get()); },
            [set = binding.set](const int& value) { set(static_cast<Enum>(value)); }};
}

}  // namespace tappino
