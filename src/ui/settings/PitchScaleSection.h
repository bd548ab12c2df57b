#pragma once

#include "app/platform/Scheduler.h"
#include "core/ScaleSettings.h"
#include "ui/widgets/Binding.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace tappino {

class AppModel;
class BoundControls;
class StepperRow;

// "高さ" with its value as "−12 半音", stepping by one semitone within -12...12; the value keeps the
// width of its widest text, so the buttons stand still while the digits change.
StepperRow* makeSemitoneStepper(const QString& title, Binding<int> pitch, QWidget* parent);

// One input mode's pitch offset and scale, with "試聴" that plays the scale once, one note every
// 150 ms. A new start, hiding the section (another tab, the window closed) and turning the scale off
// all stop a running preview before its next note.
class PitchScaleSection final : public QWidget {
    Q_OBJECT

  public:
    static constexpr Scheduler::Duration previewStep{150};

    struct Fields {
        Binding<int> pitch;
        Binding<ScaleSettings> scale;
        std::function<std::optional<std::string>()> sound;
        std::function<double()> volume;
    };

    PitchScaleSection(AppModel& model, const QString& title, Fields fields, QWidget* parent = nullptr);
    ~PitchScaleSection() override;

    void refresh();
    void startPreview();
    void cancelPreview();
    bool isPreviewing() const { return m_previewTask != 0; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    // One field of the scale, written back as the whole scale.
    template <typename T>
    Binding<T> scaleField(T ScaleSettings::*field) const;
    void playNote(std::vector<int> notes, std::size_t index, int base, std::string sound, double volume);

    AppModel& m_model;
    Fields m_fields;
    BoundControls* m_bound;
    QWidget* m_scaleRows;
    QPushButton* m_preview;
    bool m_wasEnabled = false;
    Scheduler::Token m_previewTask = 0;
};

}  // namespace tappino
