#pragma once

#include "ui/widgets/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace tappino {

// A stepper with its value text: title, space, value, "−" and "+". Each press moves the bound value one
// step, never beyond the range; the arrow at a bound is disabled. Integer settings go through
// doubleBinding():
//   auto* row = new StepperRow(L("高さ"), -12, 12, 1, doubleBinding(pitchBinding),
//                              [](double v) { return semitoneOffsetDisplayName(int(v)); });
//   row->refresh();   // at each refresh (BoundControls does it); never writes
class StepperRow final : public QWidget {
    Q_OBJECT

  public:
    using Format = std::function<QString(double)>;

    StepperRow(const QString& title, double minimum, double maximum, double step, Binding<double> value,
               Format format, QWidget* parent = nullptr);

    void refresh();
    // One step down or up, as the buttons do.
    void stepBy(int steps);

    QLabel* valueLabel() const { return m_value; }
    QToolButton* downButton() const { return m_down; }
    QToolButton* upButton() const { return m_up; }

  private:
    double m_minimum;
    double m_maximum;
    double m_step;
    Binding<double> m_binding;
    Format m_format;
    QLabel* m_value;
    QToolButton* m_down;
    QToolButton* m_up;
};

}  // namespace tappino
