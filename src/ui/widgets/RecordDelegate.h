#pragma once

#include <QColor>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace tappino {

// The base of the delegates that paint a record's line themselves: the row's background and
// selection come from the style, the texts from the delegate, in the colours given here.
class RecordDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    struct Row {
        QStyleOptionViewItem item;
        // The row's display text, left for the delegate to write.
        QString text;
        bool selected = false;
        QColor textColor;
        QColor secondaryColor;
    };
    // Paints the row's background and selection, without its text.
    Row paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
};

}  // namespace tappino
