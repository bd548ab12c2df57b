#pragma once

#include "ui/widgets/Binding.h"

#include <QString>
#include <QWidget>

class QSlider;

namespace tappino {

// A title and a continuous volume slider over 0 to 1. Every value of a drag is written through the
// binding, so each passes the model's change handler:
//   auto* volume = new VolumeRow(L("音量"), settingsBinding(model, &DeciderSettings::englishVolume));
//   volume->refresh();   // at each refresh (BoundControls does it); never writes
class VolumeRow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sliderSteps = 1000;

    VolumeRow(const QString& title, Binding<double> volume, QWidget* parent = nullptr);

    void refresh();
    QSlider* slider() const { return m_slider; }

  private:
    Binding<double> m_volume;
    QSlider* m_slider;
};

}  // namespace tappino
