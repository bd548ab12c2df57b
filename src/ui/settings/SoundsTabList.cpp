#include "ui/settings/SoundsTabList.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/SoundsTabLabels.h"
#include "app/model/AppModel.h"

#include <QApplication>
#include <QPainter>

#include <array>

namespace tappino {

namespace {

constexpr int padding = 6;

// The values after the name, each in a column as wide as its widest text.
std::array<QString, 3> valueTexts(const CustomSound& sound) {
    return {customSoundDurationText(sound.duration()), gainFactorText(sound.gain()),
            QString::fromStdString(semitoneOffsetDisplayName(sound.pitch()))};
}

std::array<int, 3> columnWidths(const QFontMetrics& metrics) {
    return {metrics.horizontalAdvance(customSoundDurationText(2.0)) + padding,
            metrics.horizontalAdvance(gainFactorText(2.0)) + padding,
            metrics.horizontalAdvance(QString::fromStdString(semitoneOffsetDisplayName(-12))) + padding};
}

}  // namespace

OwnSoundsModel::OwnSoundsModel(AppModel& model, QObject* parent) : IdListModel(parent), m_model(model) {
    reload();
}

void OwnSoundsModel::reload() {
    std::vector<std::string> now;
    now.reserve(m_model.customSounds().size());
    for (const CustomSound& sound : m_model.customSounds())
        now.push_back(sound.id());
    // Names, loudness and pitch are read at painting: every row may show something new.
    follow(std::move(now));
}

const CustomSound* OwnSoundsModel::soundAt(int row) const {
    return recordAt(m_model.customSounds(), row, [](const CustomSound& sound) { return sound.id(); });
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
