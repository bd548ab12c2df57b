#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace tappino {

class LabeledRow;

// A section of a form: an optional header and its rows drawn together as one group, with an
// optional footer. A tab builds its sections once:
//   FormSection* s = page->addSection(L("気づきの工夫"));
//   s->addWidget(toggle);  s->addRow(L("知らせ方"), combo);  s->addFooter(L("…"));
class FormSection final : public QGroupBox {
    Q_OBJECT

  public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    LabeledRow* addRow(const QString& title, QWidget* control = nullptr);
    // A word-wrapped note in the callout font and the secondary colour.
    QLabel* addFooter(const QString& text);
    QVBoxLayout* rows() const { return m_rows; }

  private:
    QVBoxLayout* m_rows;
};

}  // namespace tappino
