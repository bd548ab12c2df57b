#include "ui/widgets/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace tappino {

namespace {

// The controls whose value a wheel would change; a scroll bar's value is the page's position.
bool isValueControl(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

QAbstractScrollArea* enclosingScrollArea(const QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            return area;
        if (parent->isWindow())
            break;
    }
    return nullptr;
}

}  // namespace

void WheelGuard::install() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || app->findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new WheelGuard(app));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Polish:
            // Qt gives pop-ups and spin boxes the focus on a wheel before any filter sees it: they take
            // it from a click or Tab only.
            if (isValueControl(watched)) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->focusPolicy() == Qt::WheelFocus)
                    widget->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel: {
            if (!isValueControl(watched))
                break;
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->hasFocus())
                break;
            QAbstractScrollArea* const area = enclosingScrollArea(widget);
            if (!area)
                break;
            // Straight to the page: Qt passes an ignored wheel on to the parents only when it came from
            // the window system, and the page scrolls by the wheel's angle, not by where it points.
            QCoreApplication::sendEvent(area->viewport(), event);
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tappino
