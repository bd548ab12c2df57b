#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tappino {

// One row of a form: a title, a flexible space, then the row's controls at the trailing edge.
//   auto* row = section->addRow(L("知らせ方"), combo);      // the control gets the title as its
//                                                          // accessible name
//   QLabel* value = row->addValueText(L("英字"));          // read as its value
// The start of a row in a widget of its own: a box layout without margins holding the plain-text
// title and, unless told otherwise, the flexible space after it.
QHBoxLayout* makeRowLayout(QWidget* row, const QString& title, bool stretch = true);

class LabeledRow final : public QWidget {
    Q_OBJECT

  public:
    explicit LabeledRow(const QString& title, QWidget* control = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Adds a control after the space; it is named after the row unless it has a name of its own.
    void addWidget(QWidget* control);
    // Adds a plain-text value label after the space; screen readers read its text.
    QLabel* addValueText(const QString& text = {});

  private:
    QHBoxLayout* m_layout;
    QLabel* m_title;
};

}  // namespace tappino
