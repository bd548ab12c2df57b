#pragma once

#include "core/CustomSound.h"

#include <QAbstractListModel>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QConcatenateTablesProxyModel;
class QStandardItemModel;

namespace tappino {

class AppModel;

// Every sound a picker offers, in the picker's order: for each category its header and its built-in
// sounds, then, when there are own sounds, the header "自分の音" and the own sounds. One list per
// application model, shared by every picker, so that open pickers cost nothing per sound:
//   SoundListModel& sounds = SoundListModel::shared(model);
//   combo->setModel(allowsNone ? sounds.withNone() : &sounds);
// Headers carry no id and cannot be chosen (no item flags); they are told apart by headerRole.
class SoundListModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    // The sound id (none on headers, separators and "無音"), the "無音" marker, the header marker.
    static constexpr int soundRole = Qt::UserRole;
    static constexpr int noneRole = Qt::UserRole + 1;
    static constexpr int headerRole = Qt::UserRole + 2;

    using CustomSounds = std::function<const std::vector<CustomSound>&()>;

    // A list over any source of own sounds; reload() reads it again.
    explicit SoundListModel(CustomSounds customSounds, QObject* parent = nullptr);
    ~SoundListModel() override;
    // The list of the application model, made on first use and following the own sounds' `changed`.
    static SoundListModel& shared(AppModel& model);

    // The same list after "無音" and a separator, for pickers that offer no sound.
    QAbstractItemModel* withNone();

    // Reads the own sounds again: renamed rows change in place, added and removed ones come and go
    // without a reset where the change is one run of rows, so views keep their current row.
    void reload();

    // The row standing for the sound id in this list (not in withNone()), or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    struct Own {
        QString id;
        QString name;
        bool operator==(const Own&) const = default;
    };
    int builtInRows() const;
    // The own rows: the header and one row per sound, or none without own sounds.
    static int ownRows(std::size_t sounds) { return sounds == 0 ? 0 : static_cast<int>(sounds) + 1; }

    CustomSounds m_customSounds;
    std::vector<Own> m_own;
    QStandardItemModel* m_noneRows = nullptr;
    QConcatenateTablesProxyModel* m_withNone = nullptr;
};

}  // namespace tappino
