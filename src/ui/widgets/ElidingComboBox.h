#pragma once

#include <QComboBox>

namespace tappino {

// A pop-up whose width does not follow its longest entry: the shown choice is elided with "…" when it
// does not fit, and the whole text is the box's tooltip (screen readers read the whole text as the box's
// value). The open list is as wide as its longest entry needs, at least as the box and at most as the
// screen; a row still too long loses its middle.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT

  public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The shown choice as painted: the current text, elided to the box.
    QString shownText() const;
    // The whole current text as the tooltip and, in plain, the accessible description. Runs on every
    // change of the current text; call it after a change made with the signals blocked.
    void showWholeText();
    void showPopup() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect textRect() const;
};

}  // namespace tappino
