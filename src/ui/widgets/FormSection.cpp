/*
 * A group box with one vertical layout that takes plain widgets, labelled rows and footers in the
 * order they are added.
 */
#include "ui/widgets/FormSection.h"

#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tappino {

FormSection::FormSection(const QString& header, QWidget* parent)
    : QGroupBox(header, parent), m_rows(new QVBoxLayout(this)) {
    // The header also names the group for screen readers; an empty header leaves it with an empty
    // name.
    setAccessibleName(header);
}

void FormSection::addWidget(QWidget* widget) {
    m_rows->addWidget(widget);
}

LabeledRow* FormSection::addRow(const QString& title, QWidget* control) {
    auto* row = new LabeledRow(title, control, this);
    m_rows->addWidget(row);
    return row;
}

QLabel* FormSection::addFooter(const QString& text) {
    QLabel* footer = makeLabel(text, {TextStyle::callout, TextStyle::secondary}, this);
    m_rows->addWidget(footer);
    return footer;
}

}  // namespace tappino
