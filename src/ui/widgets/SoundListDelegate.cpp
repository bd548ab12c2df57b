/*
 * Paints the three kinds of rows of a sound list, told apart by item data. A separator is a line
 * across the middle of its row. A header is bold text on a tinted background, painted by hand.
 * Every other row goes to the standard painting. sizeHint makes every row at least as tall as bold
 * text, plus 4 pixels, so headers and entries share one height.
 */
#include "ui/widgets/SoundListDelegate.h"

#include "ui/widgets/SoundListModel.h"

#include <QApplication>
#include <QPainter>

namespace tappino {

namespace {

QColor mixed(const QColor& a, const QColor& b, double amountOfB) {
    // Each channel moves amountOfB of the way from a to b and is rounded to the nearest value.
    // With 0.08, a base of 255 and text of 0 give 255 − 20.4 + 0.5 = 235.1, so 235. Alpha is not
    // mixed, so the result is opaque.
    const auto mix = [amountOfB](int x, int y) { return static_cast<int>(x + (y - x) * amountOfB + 0.5); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

bool SoundListDelegate::isHeader(const QModelIndex& index) {
    return index.data(SoundListModel::headerRole).toBool();
}

bool SoundListDelegate::isSeparator(const QModelIndex& index) {
    // This is the marker SoundListModel::withNone puts on its separator row.
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QColor SoundListDelegate::headerBackground(const QPalette& palette) {
    return mixed(palette.color(QPalette::Active, QPalette::Base),
                 palette.color(QPalette::Active, QPalette::Text), 0.08);
}

void SoundListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The view's elide mode stands (the pop-up's rows lose their middle).
    option->features &= ~QStyleOptionViewItem::WrapText;
}

void SoundListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (isSeparator(index)) {
        const QRect& r = option.rect;
        const int y = r.center().y();
        painter->save();
        painter->setPen(option.palette.color(QPalette::Active, QPalette::Mid));
        // The line is inset 4 pixels at each end so it does not touch the pop-up's edges.
        painter->drawLine(r.left() + 4, y, r.right() - 4, y);
        painter->restore();
        return;
    }
    if (!isHeader(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem header = option;
    // Fills the text, font and elide mode from the index; the override above has already dropped
    // WrapText.
    initStyleOption(&header, index);
    painter->save();
    painter->fillRect(option.rect, headerBackground(option.palette));
    QFont font = header.font;
    font.setBold(true);
    painter->setFont(font);
    // The normal text colour whatever the item's flags say: a header is not a disabled entry.
    painter->setPen(option.palette.color(QPalette::Active, QPalette::Text));
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &header, widget);
    // The header does not go through the style's item drawing, so its text is elided here, in the
    // view's elide mode, to the width the style gives item text.
    const QString elided = QFontMetrics(font).elidedText(header.text, header.textElideMode, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    painter->restore();
}

QSize SoundListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A little air between the rows of a long list, as a menu has.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QFont font = option.font;
    font.setBold(true);
    // The floor is the bold height because a header's bold text can be taller than a regular row's
    // hint.
    size.setHeight(std::max(size.height(), QFontMetrics(font).height()) + 4);
    return size;
}

}  // namespace tappino
