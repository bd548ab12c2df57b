/*
 * Keeps a list of ids in step with the records and tells the attached views how it changed:
 * ListChange compares the old and new lists, and follow() wraps the replacement of the ids in an
 * insertion, a removal or a reset.
 */
#include "ui/widgets/IdListModel.h"

#include "ui/widgets/ListChange.h"

#include <algorithm>

namespace tappino {

void IdListModel::follow(std::vector<std::string> now) {
    const ListChange change = ListChange::between(m_ids, now, std::equal_to<>());
    const auto first = static_cast<int>(change.first);
    // last is inclusive: two rows inserted at row 3 give first 3 and last 4.
    const int last = first + static_cast<int>(change.count) - 1;
    switch (change.kind) {
        case ListChange::Kind::none:
        // These kinds keep the stored ids as they are; the signal below still has every row read
        // again.
        case ListChange::Kind::inPlace:
            break;
        case ListChange::Kind::inserted:
            beginInsertRows({}, first, last);
            m_ids = std::move(now);
            endInsertRows();
            break;
        case ListChange::Kind::removed:
            beginRemoveRows({}, first, last);
            m_ids = std::move(now);
            endRemoveRows();
            break;
        case ListChange::Kind::reset:
            beginResetModel();
            m_ids = std::move(now);
            endResetModel();
            break;
    }
    // Skipped when empty, since index(0) through index(-1) would name no rows.
    if (!m_ids.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_ids.size()) - 1));
}

int IdListModel::rowOf(const std::string& id) const {
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

int IdListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

}  // namespace tappino
