#include "ui/settings/SoundsTabList.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/NumberText.h"
#include "app/labels/SoundsTabLabels.h"
#include "app/model/AppModel.h"
#include "ui/widgets/LiteralText.h"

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

const std::string& ownSoundId(const CustomSound& sound) {
    return sound.id();
}

std::array<int, 3> columnWidths(const QFontMetrics& metrics) {
    return {metrics.horizontalAdvance(secondsText(2.0)) + padding,
            metrics.horizontalAdvance(gainFactorText(2.0)) + padding,
            metrics.horizontalAdvance(semitoneOffsetDisplayName(-12)) + padding};
}

}  // namespace

OwnSoundsModel::OwnSoundsModel(AppModel& model, QObject* parent) : IdListModel(parent), m_model(model) {
    reload();
}

void OwnSoundsModel::reload() {
    // Names, loudness and pitch are read at painting: every row may show something new.
    follow(m_model.sounds().list(), ownSoundId);
}

const CustomSound* OwnSoundsModel::soundAt(int row) const {
    return recordAt(m_model.sounds().list(), row, ownSoundId);
}

QVariant OwnSoundsModel::data(const QModelIndex& index, int role) const {
    const CustomSound* sound = index.isValid() ? soundAt(index.row()) : nullptr;
    if (!sound)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(sound->name());
        case Qt::ToolTipRole:
            return literalToolTip(QString::fromStdString(sound->name()));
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
    const Row row = paintBackground(painter, option, index);
    const QStyleOptionViewItem& item = row.item;
    const auto* sounds = qobject_cast<const OwnSoundsModel*>(index.model());
    const CustomSound* sound = sounds ? sounds->soundAt(index.row()) : nullptr;
    if (!sound)
        return;
    const QFontMetrics metrics(item.font);
    QRect free = option.rect.adjusted(padding, 0, -padding, 0);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(row.secondaryColor);
    const std::array<QString, 3> values = valueTexts(*sound);
    const std::array<int, 3> widths = columnWidths(metrics);
    for (int i = 2; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        QRect column = free;
        column.setLeft(free.right() - widths[at] + 1);
        painter->drawText(column, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, values[at]);
        free.setRight(column.left() - 1);
    }
    painter->setPen(row.textColor);
    painter->drawText(free, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(row.text, Qt::ElideRight, free.width()));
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
