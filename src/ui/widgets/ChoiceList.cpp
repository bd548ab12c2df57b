/*
 * Sets up a single-selection, read-only list whose height follows its row count up to a cap, and
 * passes every change of the current row on as chosen(); followRows() restores a choice after rows
 * change.
 */
#include "ui/widgets/ChoiceList.h"

#include <algorithm>

namespace tappino {

ChoiceList::ChoiceList(const QString& accessibleName, int shownRows, QWidget* parent)
    : QListView(parent), m_shownRows(shownRows) {
    setAccessibleName(accessibleName);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceList::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // The selection model exists only once a model is set, so the connection is made here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_lastChosen = current.row();
        emit chosen(current.row());
    });
}

void ChoiceList::choose(int row) {
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void ChoiceList::followRows() {
    const int count = model()->rowCount();
    if (count == 0)
        return;
    // With 12 rows, shownRows 5, rows 20 pixels high and a 1-pixel frame, the height is 5 * 20 + 2
    // = 102.
    setFixedHeight(std::min(count, m_shownRows) * sizeHintForRow(0) + 2 * frameWidth());
    if (!currentIndex().isValid())
        choose(std::min(m_lastChosen, count - 1));
}

}  // namespace tappino
