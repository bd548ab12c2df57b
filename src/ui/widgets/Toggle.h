#pragma once

#include "ui/widgets/Binding.h"

#include <QCheckBox>
#include <QString>

namespace tappino {

// A check box bound to one Bool; writes only on the user's change (also one made by assistive
// technologies, which toggle without a click):
//   auto* toggle = new Toggle(L("英字で鳴らす"), settingsBinding(model, &DeciderSettings::englishEnabled));
//   toggle->refresh();   // at each refresh (BoundControls does it); never writes
class Toggle final : public QCheckBox {
    Q_OBJECT

  public:
    Toggle(const QString& text, Binding<bool> value, QWidget* parent = nullptr);

    void refresh();

  private:
    Binding<bool> m_value;
};

}  // namespace tappino
