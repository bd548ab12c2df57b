#pragma once

#include "core/SoundSet.h"
#include "ui/widgets/IdListModel.h"
#include "ui/widgets/RecordDelegate.h"

#include <QColor>
#include <QIcon>

namespace tappino {

class AppModel;

// Every set (the built-in ones, then the user's) as the rows of the Sets tab's list. Follows the
// model's sets, settings and own sounds (a save or an import appends a row, a delete removes one, a
// rename or a new current set changes rows in place).
class SoundSetsModel final : public IdListModel {
    Q_OBJECT

  public:
    static constexpr int idRole = Qt::UserRole;
    static constexpr int builtInRole = Qt::UserRole + 1;
    static constexpr int activeRole = Qt::UserRole + 2;

    explicit SoundSetsModel(AppModel& model, QObject* parent = nullptr);

    void reload();
    int rowOf(const Uuid& id) const;
    // The set of a row, or null.
    const SoundSet* setAt(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    AppModel& m_model;
};

// One set on one line: the current-set mark (its place kept when absent), the name as stored (the
// display name for a built-in set), elided with "…" when long, and "内蔵" after a built-in set's name.
class SoundSetDelegate final : public RecordDelegate {
    Q_OBJECT

  public:
    using RecordDelegate::RecordDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    const QIcon& mark(const QColor& color) const;

    mutable QColor m_markColor;
    mutable QIcon m_mark;
};

}  // namespace tappino
