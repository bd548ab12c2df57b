#include "ui/widgets/ElidingComboBox.h"

#include "ui/widgets/LiteralText.h"

#include <QAbstractItemView>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace tappino {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // Long lists lay out at once: every row is one line of the same height.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    view()->setTextElideMode(Qt::ElideMiddle);
    // After the pop-up's own filter, so that it runs first.
    view()->viewport()->installEventFilter(this);
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::showWholeText);
}

void ElidingComboBox::showWholeText() {
    const QString text = currentText();
    setToolTip(literalToolTip(text));
    setAccessibleDescription(text);
}

// A release over a row that cannot be chosen (a header, a separator) chooses nothing and leaves the list
// open: the pop-up would take the row last highlighted, as the pointer never makes such a row current.
bool ElidingComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == view()->viewport()) {
        const QModelIndex under = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (under.isValid() && !(under.flags() & Qt::ItemIsSelectable))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

QRect ElidingComboBox::textRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label is drawn one pixel inside the edit field on each side.
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

QString ElidingComboBox::shownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect().width());
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::showPopup() {
    QComboBox::showPopup();
    // As wide as the longest entry needs, so that names sharing a long start can be told apart, but
    // never wider than the screen: beyond that the rows lose their middle.
    QWidget* popup = view()->window();
    if (popup == window())
        return;
    const QRect screen = popup->screen()->availableGeometry();
    // The pop-up's frame, margins and scroll bar around the rows.
    const int around = popup->width() - view()->viewport()->width();
    const int wanted = std::max(width(), around + view()->sizeHintForColumn(modelColumn()));
    QRect placed = popup->geometry();
    placed.setWidth(std::min(wanted, screen.width()));
    placed.moveLeft(mapToGlobal(QPoint(0, 0)).x());
    if (placed.right() > screen.right())
        placed.moveRight(screen.right());
    placed.moveLeft(std::max(placed.left(), screen.left()));
    popup->setGeometry(placed);
}

}  // namespace tappino
