#pragma once

#include <QObject>

namespace tappino {

// The desktop convention for value controls inside a scrolled page: a wheel over a pop-up, slider or
// spin box that does not have the keyboard focus scrolls the page and changes nothing, and the wheel
// never gives such a control the focus. One filter on the application covers every window; every
// scrolled page installs it, later calls do nothing:
//   WheelGuard::install();
class WheelGuard final : public QObject {
    Q_OBJECT

  public:
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
};

}  // namespace tappino
