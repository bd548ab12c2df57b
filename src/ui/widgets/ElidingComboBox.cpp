#include "ui/widgets/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tappino {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // Long lists lay out at once: every row is one line of the same height.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    view()->setTextElideMode(Qt::ElideRight);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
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
    // The base pop-up widens to the longest entry, up to the screen's width, and moves left to fit.
    QWidget* popup = view()->window();
    if (popup == window() || popup->width() <= width())
        return;
    QRect placed = popup->geometry();
    placed.setWidth(width());
    placed.moveLeft(mapToGlobal(QPoint(0, 0)).x());
    popup->setGeometry(placed);
}

}  // namespace tappino
