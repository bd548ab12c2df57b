/*
 * A row that shows a bound number with − and + buttons, which move it by one step within the
 * minimum and maximum. Each press reads the value from the binding, clamps the stepped value and
 * writes it only when it moved. refresh redraws the label and disables the button that points past
 * an end.
 */
#include "ui/widgets/StepperRow.h"

#include "ui/widgets/LabeledRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tappino {

namespace {

// Values stored as doubles may sit a rounding error off a step.
constexpr double stepperTolerance = 1e-9;

QToolButton* makeStepButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    // Holding a button steps again and again; each repeat goes through stepBy and reads the
    // binding anew.
    button->setAutoRepeat(true);
    return button;
}

}  // namespace

StepperRow::StepperRow(const QString& title, double minimum, double maximum, double step,
                       Binding<double> value, Format format, QWidget* parent)
    : QWidget(parent),
      m_minimum(minimum),
      m_maximum(maximum),
      m_step(step),
      m_binding(std::move(value)),
      m_format(std::move(format)),
      m_value(new QLabel(this)),
      m_down(makeStepButton(QStringLiteral("−"), title + QStringLiteral(" −"), this)),
      m_up(makeStepButton(QStringLiteral("+"), title + QStringLiteral(" +"), this)) {
    QHBoxLayout* layout = makeRowLayout(this, title);
    m_value->setTextFormat(Qt::PlainText);
    layout->addWidget(m_value);
    layout->addSpacing(6);
    layout->addWidget(m_down);
    layout->addWidget(m_up);
    setAccessibleName(title);
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    refresh();
}

void StepperRow::refresh() {
    const double value = m_binding.get();
    m_value->setText(m_format(value));
    // A screen reader reads the value here; the row and its buttons carry the title.
    m_value->setAccessibleName(m_value->text());
    // A value within 1e-9 of an end counts as that end: with a minimum of 0, a value of 1e-12
    // disables −.
    m_down->setEnabled(value > m_minimum + stepperTolerance);
    m_up->setEnabled(value < m_maximum - stepperTolerance);
}

void StepperRow::stepBy(int steps) {
    const double current = m_binding.get();
    // Example: with minimum 0, maximum 1 and step 0.25, a value of 0.9 stepped up gives 1. A
    // further + clamps to 1 again, and nothing is written.
    const double next = std::clamp(current + steps * m_step, m_minimum, m_maximum);
    if (std::abs(next - current) > stepperTolerance)
        m_binding.set(next);
    // Also runs when nothing was written, so the label and buttons match the binding.
    refresh();
}

}  // namespace tappino
