#pragma once

#include "core/CustomSound.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

namespace tappino {

class AppModel;

// The user's own sounds as the rows of the Sounds tab's list, in list order, read from the model when
// a row is painted: the list costs the same whatever the number of sounds. Follows the own sounds'
// `changed` (an import appends rows, a delete removes one, a rename changes a row in place).
class OwnSoundsModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    static constexpr int idRole = Qt::UserRole;

    explicit OwnSoundsModel(AppModel& model, QObject* parent = nullptr);

    void reload();
    int rowOf(const std::string& id) const;
    // The sound of a row, or null.
    const CustomSound* soundAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    AppModel& m_model;
    std::vector<std::string> m_ids;
};

// One own sound on one line: its name, elided with "…" when long, then its length, loudness
// correction and pitch in the secondary colour.
class OwnSoundDelegate final : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tappino
