/*
 * Builds horizontal rows that begin with a plain-text title label; LabeledRow adds controls after
 * the title and lends it as the accessible name of any control that has none.
 */
#include "ui/widgets/LabeledRow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tappino {

QHBoxLayout* makeRowLayout(QWidget* row, const QString& title, bool stretch) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    // Plain text, so a title containing markup characters is shown as written.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    if (stretch)
        layout->addStretch(1);
    return layout;
}

LabeledRow::LabeledRow(const QString& title, QWidget* control, QWidget* parent)
    : QWidget(parent), m_layout(makeRowLayout(this, title)) {
    // The title is the layout's first item, because makeRowLayout adds it first.
    m_title = static_cast<QLabel*>(m_layout->itemAt(0)->widget());
    if (control)
        addWidget(control);
}

void LabeledRow::addWidget(QWidget* control) {
    // A name the caller has already set is kept.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(m_title->text());
    m_layout->addWidget(control);
}

QLabel* LabeledRow::addValueText(const QString& text) {
    auto* value = new QLabel(text, this);
    value->setTextFormat(Qt::PlainText);
    // No accessible name of its own: a screen reader reads the label's text, the value.
    m_layout->addWidget(value);
    return value;
}

}  // namespace tappino
