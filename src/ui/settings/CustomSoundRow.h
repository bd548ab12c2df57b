#pragma once

#include "core/CustomSound.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;

namespace tappino {

class AppModel;
class BoundControls;
class NameField;
class PreviewButton;

// One of the user's sounds: name, length, preview and delete; the loudness correction, stored when
// the slider is let go (at once for keys and the wheel); and the pitch stepper.
class CustomSoundRow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr double minimumGain = 0.25;
    static constexpr double maximumGain = 2.0;
    // The slider's units per 1.0 of gain.
    static constexpr int gainSteps = 1000;

    explicit CustomSoundRow(AppModel& model, QWidget* parent = nullptr);

    // Shows this sound; the name being edited and the slider keep their values unless the sound's
    // name changed or the row now shows another sound.
    void setSound(const CustomSound& sound);
    const std::optional<CustomSound>& sound() const { return m_sound; }
    QSlider* gainSlider() const { return m_gain; }

    std::function<void(const CustomSound&)> onDelete;

  private:
    void showGain(double gain);
    void commitGain();

    AppModel& m_model;
    std::optional<CustomSound> m_sound;
    BoundControls* m_bound;
    NameField* m_name;
    QLabel* m_duration;
    PreviewButton* m_preview;
    QPushButton* m_delete;
    QSlider* m_gain;
    QLabel* m_gainText;
};

}  // namespace tappino
