#include "ui/settings/SoundsTabList.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/NumberText.h"
#include "app/labels/SoundsTabLabels.h"
#include "app/model/AppModel.h"
#include "ui/widgets/ListChange.h"

#include <QApplication>
#include <QPainter>

#include <array>

namespace tappino {

namespace {

constexpr int padding = 6;

// The values after the name, each in a column as wide as its widest text.
std::array<QString, 3> valueTexts(const CustomSound& sound) {
    return {secondsText(sound.duration()), gainFactorText(sound.gain()),
            semitoneOffsetDisplayName(sound.pitch())};
}

std::array<int, 3> columnWidths(const QFontMetrics& metrics) {
    return {metrics.horizontalAdvance(secondsText(2.0)) + padding,
            metrics.horizontalAdvance(gainFactorText(2.0)) + padding,
            metrics.horizontalAdvance(semitoneOffsetDisplayName(-12)) + padding};
}

}  // namespace

OwnSoundsModel::OwnSoundsModel(AppModel& model, QObject* parent)
    : QAbstractListModel(parent), m_model(model) {
    for (const CustomSound& sound : m_model.sounds().list())
        m_ids.push_back(sound.id());
}

void OwnSoundsModel::reload() {
    std::vector<std::string> now;
    now.reserve(m_model.sounds().list().size());
    for (const CustomSound& sound : m_model.sounds().list())
        now.push_back(sound.id());
    const ListChange change = ListChange::between(m_ids, now, std::equal_to<>());
    const auto first = static_cast<int>(change.first);
    const int last = first + static_cast<int>(change.count) - 1;
    switch (change.kind) {
        case ListChange::Kind::none:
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
    // Names, loudness and pitch are read at painting: every row may show something new.
    if (!m_ids.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_ids.size()) - 1));
}

int OwnSoundsModel::rowOf(const std::string& id) const {
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

const CustomSound* OwnSoundsModel::soundAt(int row) const {
    const std::vector<CustomSound>& sounds = m_model.sounds().list();
    if (row < 0 || static_cast<std::size_t>(row) >= m_ids.size() ||
        static_cast<std::size_t>(row) >= sounds.size())
        return nullptr;
    const CustomSound& sound = sounds[static_cast<std::size_t>(row)];
    return sound.id() == m_ids[static_cast<std::size_t>(row)] ? &sound : nullptr;
}

int OwnSoundsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

QVariant OwnSoundsModel::data(const QModelIndex& index, int role) const {
    const CustomSound* sound = index.isValid() ? soundAt(index.row()) : nullptr;
    if (!sound)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(sound->name());
        case Qt::AccessibleDescriptionRole: {
            const std::array<QString, 3> values = valueTexts(*sound);
            return values[0] + QLatin1Char(' ') + values[1] + QLatin1Char(' ') + values[2];
        }
        case idRole:
            return QString::fromStdString(sound->id());
        default:
            return {};
    }
}

void OwnSoundDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background and selection, without its text.
    const QString name = item.text;
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const auto* sounds = qobject_cast<const OwnSoundsModel*>(index.model());
    const CustomSound* sound = sounds ? sounds->soundAt(index.row()) : nullptr;
    if (!sound)
        return;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    const QColor text =
        palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? text : palette.color(QPalette::Active, QPalette::PlaceholderText);
    const QFontMetrics metrics(item.font);
    QRect free = option.rect.adjusted(padding, 0, -padding, 0);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(secondary);
    const std::array<QString, 3> values = valueTexts(*sound);
    const std::array<int, 3> widths = columnWidths(metrics);
    for (int i = 2; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        QRect column = free;
        column.setLeft(free.right() - widths[at] + 1);
        painter->drawText(column, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, values[at]);
        free.setRight(column.left() - 1);
    }
    painter->setPen(text);
    painter->drawText(free, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(name, Qt::ElideRight, free.width()));
    painter->restore();
}

QSize OwnSoundDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics metrics(option.font);
    int width = 12 * metrics.averageCharWidth() + 2 * padding;
    for (int column : columnWidths(metrics))
        width += column;
    return {width, metrics.height() + 2 * padding};
}

}  // namespace tappino
