#pragma once

#include <QStyledItemDelegate>

namespace tappino {

// Paints the rows of a sound list: section headers as headers (bold, in the normal text colour on a
// quiet background, so they read clearly although they cannot be chosen), separators as a line, and
// every name on one line, elided with "…" as the view says when it does not fit (the whole name is the
// row's tooltip).
class SoundListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool isHeader(const QModelIndex& index);
    static bool isSeparator(const QModelIndex& index);
    // The header's background: the base colour moved a little towards the text colour.
    static QColor headerBackground(const QPalette& palette);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tappino
