/*
 * Builds a picker's rows from two sources: the built-in catalog, made once per process and shared
 * by every instance, and a copy of the own sounds' ids and names, read through the CustomSounds
 * function. Rows run as the catalog, then the "自分の音" header, then one row per own sound. rowOf,
 * data and reload all derive positions from that layout. reload compares the copy with a fresh
 * read and tells views the smallest change ListChange finds. withNone puts two extra rows in front
 * of the same model without copying it.
 */
#include "ui/widgets/SoundListModel.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/SoundLabels.h"
#include "app/model/AppModel.h"
#include "core/BuiltInSounds.h"
#include "ui/widgets/ListChange.h"
#include "ui/widgets/LiteralText.h"

#include <QConcatenateTablesProxyModel>
#include <QStandardItemModel>

#include <algorithm>

namespace tappino {

namespace {

struct BuiltInRow {
    QString text;
    QString id;  // empty on a category header
};

// The catalog does not change while the program runs: its rows are made once for every list.
const std::vector<BuiltInRow>& catalogRows() {
    // Made on the first call. Every category gets its header, even one with no built-in sound.
    static const std::vector<BuiltInRow> rows = [] {
        std::vector<BuiltInRow> made;
        const auto& all = BuiltInSounds::all();
        for (SoundCategory category : soundCategoryAllCases()) {
            made.push_back({soundCategoryDisplayName(category), {}});
            for (const BuiltInSound& sound : all) {
                if (sound.category() == category)
                    made.push_back({builtInSoundDisplayName(sound.id(), sound.name(), sound.category()),
                                    QString::fromStdString(sound.id())});
            }
        }
        return made;
    }();
    return rows;
}

}  // namespace

SoundListModel::SoundListModel(CustomSounds customSounds, QObject* parent)
    : QAbstractListModel(parent), m_customSounds(std::move(customSounds)) {
    // The copy is filled here without model signals, since no view is attached yet.
    for (const CustomSound& sound : m_customSounds())
        m_own.push_back({QString::fromStdString(sound.id()), QString::fromStdString(sound.name())});
}

SoundListModel::~SoundListModel() = default;

SoundListModel& SoundListModel::shared(AppModel& model) {
    // The shared list is found again as a direct child of the application model, so it lives as
    // long as that model.
    if (auto* made = model.findChild<SoundListModel*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    auto* list = new SoundListModel(
        [&model]() -> const auto& { return model.sounds().list(); }, &model);
    connect(&model.sounds(), &OwnSoundsPart::changed, list, &SoundListModel::reload);
    return *list;
}

QAbstractItemModel* SoundListModel::withNone() {
    // Built once on first use. Both helper models are children of this list. The separator has no
    // flags, so it can be neither chosen nor enabled.
    if (!m_withNone) {
        m_noneRows = new QStandardItemModel(this);
        auto* none = new QStandardItem(L("無音"));
        none->setData(true, noneRole);
        none->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* separator = new QStandardItem;
        // What QComboBox itself marks its separators with.
        separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
        separator->setFlags(Qt::NoItemFlags);
        m_noneRows->appendRow(none);
        m_noneRows->appendRow(separator);
        m_withNone = new QConcatenateTablesProxyModel(this);
        m_withNone->addSourceModel(m_noneRows);
        // The proxy's rows are "無音" at 0, the separator at 1, then this list's rows shifted by 2.
        m_withNone->addSourceModel(this);
    }
    return m_withNone;
}

int SoundListModel::builtInRows() const {
    return static_cast<int>(catalogRows().size());
}

void SoundListModel::reload() {
    std::vector<Own> now;
    const std::vector<CustomSound>& sounds = m_customSounds();
    now.reserve(sounds.size());
    for (const CustomSound& sound : sounds)
        now.push_back({QString::fromStdString(sound.id()), QString::fromStdString(sound.name())});
    const ListChange change =
        ListChange::between(m_own, now, [](const Own& a, const Own& b) { return a.id == b.id; });
    const int first = builtInRows();
    switch (change.kind) {
        case ListChange::Kind::none:
            return;
        case ListChange::Kind::inPlace:
            // Same ids in the same order, so no rows move; only names differ.
            m_own = std::move(now);
            break;
        case ListChange::Kind::reset:
            beginResetModel();
            m_own = std::move(now);
            endResetModel();
            return;
        case ListChange::Kind::inserted:
        case ListChange::Kind::removed: {
            // The header comes with the first own sound and goes with the last.
            const bool header = change.count == std::max(m_own.size(), now.size());
            const int from = first + (header ? 0 : 1 + static_cast<int>(change.first));
            const int to = from + static_cast<int>(change.count) + (header ? 1 : 0) - 1;
            if (change.kind == ListChange::Kind::inserted) {
                beginInsertRows({}, from, to);
                // The copy is replaced between begin and end, so views read the new rows only once
                // they are announced.
                m_own = std::move(now);
                endInsertRows();
            } else {
                beginRemoveRows({}, from, to);
                m_own = std::move(now);
                endRemoveRows();
            }
            break;
        }
    }
    // Names may have changed too, in the same publication.
    if (!m_own.empty())
        emit dataChanged(index(first + 1), index(first + ownRows(m_own.size()) - 1));
}

int SoundListModel::rowOf(const QString& id) const {
    // Catalog headers carry an empty id, so an empty id would otherwise match the first header.
    if (id.isEmpty())
        return -1;
    const std::vector<BuiltInRow>& catalog = catalogRows();
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        if (catalog[i].id == id)
            return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < m_own.size(); ++i) {
        if (m_own[i].id == id)
            return static_cast<int>(catalog.size() + 1 + i);
    }
    return -1;
}

int SoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : builtInRows() + ownRows(m_own.size());
}

QVariant SoundListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int builtIn = builtInRows();
    const bool header =
        row < builtIn ? catalogRows()[static_cast<std::size_t>(row)].id.isEmpty() : row == builtIn;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            if (row < builtIn)
                return catalogRows()[static_cast<std::size_t>(row)].text;
            return header ? L("自分の音") : m_own[static_cast<std::size_t>(row - builtIn - 1)].name;
        case Qt::ToolTipRole:
            // Headers get a tooltip as well. The text is escaped, so a name that looks like markup
            // shows as it is.
            return literalToolTip(data(index, Qt::DisplayRole).toString());
        case soundRole:
            if (header)
                return {};
            if (row < builtIn)
                return catalogRows()[static_cast<std::size_t>(row)].id;
            return m_own[static_cast<std::size_t>(row - builtIn - 1)].id;
        case headerRole:
            // A non-header gets an invalid QVariant, which toBool reads as false.
            return header ? QVariant(true) : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags SoundListModel::flags(const QModelIndex& index) const {
    // Headers get no flags, so a view can neither select nor enable them.
    if (!index.isValid() || data(index, headerRole).toBool())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tappino
