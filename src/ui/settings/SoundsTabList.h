#pragma once

#include "core/CustomSound.h"
#include "ui/widgets/IdListModel.h"
#include "ui/widgets/RecordDelegate.h"

namespace tappino {

class AppModel;

// The user's own sounds as the rows of the Sounds tab's list, in list order. Follows the model's
// customSoundsChanged (an import appends rows, a delete removes one, a rename changes a row in place).
class OwnSoundsModel final : public IdListModel {
    Q_OBJECT

  public:
    static constexpr int idRole = Qt::UserRole;

    explicit OwnSoundsModel(AppModel& model, QObject* parent = nullptr);

    void reload();
    // The sound of a row, or null.
    const CustomSound* soundAt(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    AppModel& m_model;
};

// One own sound on one line: its name, elided with "…" when long, then its length, loudness
// correction and pitch in the secondary colour.
class OwnSoundDelegate final : public RecordDelegate {
    Q_OBJECT

  public:
    using RecordDelegate::RecordDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tappino
