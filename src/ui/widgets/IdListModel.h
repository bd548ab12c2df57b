#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace tappino {

// The rows of a list of records that live in the application model, known by their ids and read
// when a row is painted: the list costs the same whatever the number of records. `follow` tells the
// views an append or a removal as such (a reset would lose their current row, selection and scroll
// position) and every row's data as changed.
//   void reload() { follow(model.sounds(), idOf); }
//   const Sound* soundAt(int row) const { return recordAt(model.sounds(), row, idOf); }
class IdListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowOf(const std::string& id) const;
    int rowCount(const QModelIndex& parent = {}) const override;

  protected:
    void follow(std::vector<std::string> now);
    template <typename Record, typename IdOf>
    void follow(const std::vector<Record>& records, IdOf idOf) {
        std::vector<std::string> now;
        now.reserve(records.size());
        for (const Record& record : records)
            now.push_back(idOf(record));
        follow(std::move(now));
    }

    // The record of a row, or null while the list has not yet followed a change.
    template <typename Record, typename IdOf>
    const Record* recordAt(const std::vector<Record>& records, int row, IdOf idOf) const {
        const auto at = static_cast<std::size_t>(row);
        if (row < 0 || at >= m_ids.size() || at >= records.size())
            return nullptr;
        return idOf(records[at]) == m_ids[at] ? &records[at] : nullptr;
    }

  private:
    std::vector<std::string> m_ids;
};

}  // namespace tappino
