#pragma once

#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace tappino {

class FormSection;

// A tab's scrollable column of sections; the settings window gives every tab a fixed frame, so every
// tab's content scrolls. A tab is (or holds) a FormPage and adds its sections in order:
//   auto* page = new FormPage;  page->addWidget(toggle);  FormSection* s = page->addSection();
class FormPage final : public QScrollArea {
    Q_OBJECT

  public:
    explicit FormPage(QWidget* parent = nullptr);
    // A page filling the tab that holds it, without margins.
    static FormPage* filling(QWidget* tab);

    FormSection* addSection(const QString& header = {});
    void addWidget(QWidget* widget);
    QVBoxLayout* column() const { return m_column; }

  private:
    QVBoxLayout* m_column;
};

}  // namespace tappino
