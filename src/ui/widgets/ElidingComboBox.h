#pragma once

#include <QComboBox>

namespace tappino {

// A pop-up whose width does not follow its longest entry: the shown choice and the pop-up's rows are
// elided with "…" when they do not fit, and the whole text is the box's tooltip (screen readers read
// the whole text as the box's value). The pop-up is as wide as the box.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT

  public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The shown choice as painted: the current text, elided to the box.
    QString shownText() const;
    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect textRect() const;
};

}  // namespace tappino
