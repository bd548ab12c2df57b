#pragma once

#include <QWidget>

namespace tappino {

// A frameless window above everything that never takes focus or clicks: only a band along its
// edges is drawn, and the window's shape is that band, so no compositor is needed.
class EdgePanel final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int borderWidth = 6;
    static QColor orange();

    EdgePanel();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace tappino
