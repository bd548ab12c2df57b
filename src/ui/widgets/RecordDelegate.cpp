/*
 * Paints a record row in two steps. The style draws the background, selection and focus from the
 * item's own style option with its text emptied. The delegate then gets back the text, the
 * selection state and the colours to write it in.
 */
#include "ui/widgets/RecordDelegate.h"

#include <QApplication>
#include <QPainter>

namespace tappino {

RecordDelegate::Row RecordDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const {
    Row row{option, {}, false, {}, {}};
    initStyleOption(&row.item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    row.text = row.item.text;
    // Without clearing, drawControl would write the text itself, under the delegate's own.
    row.item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &row.item, painter, widget);
    row.selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    row.textColor =
        palette.color(QPalette::Active, row.selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the secondary text takes the highlighted text colour as well, so both
    // texts stand against the highlight.
    row.secondaryColor =
        row.selected ? row.textColor : palette.color(QPalette::Active, QPalette::PlaceholderText);
    return row;
}

}  // namespace tappino
