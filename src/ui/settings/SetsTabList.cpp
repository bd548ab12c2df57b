/*
 * SoundSetsModel turns the model's list of sets into rows keyed by the upper-case text of each
 * set's id, through IdListModel's follow, rowOf and recordAt. data looks the set up again in
 * AppModel at every call, so each answer reflects the current state. It answers the text, tooltip
 * and accessibility roles, plus three custom roles. SoundSetDelegate reads activeRole and
 * builtInRole to paint a row: a fixed square for the current-set mark, then the elided name, then
 * a smaller "内蔵" caption.
 */
#include "ui/settings/SetsTabList.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/SetsTabIcons.h"
#include "ui/widgets/LiteralText.h"

#include <QPainter>

#include <algorithm>

namespace tappino {

namespace {

// One spacing value is used everywhere in a row: at both ends, between the mark and the name,
// between the name and the badge, and above and below the text in sizeHint.
constexpr int setRowPadding = 6;
// The caption style of the screens.
constexpr double captionScale = 0.85;

// Rows are keyed by this text, so rowOf converts a Uuid the same way before looking it up.
std::string soundSetIdText(const SoundSet& set) {
    return set.id().upperText();
}

// Works on a copy of the font; for example, 10 pt becomes 8.5 pt.
QFont captionFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * captionScale);
    return font;
}

}  // namespace

SoundSetsModel::SoundSetsModel(AppModel& model, QObject* parent) : IdListModel(parent), m_model(model) {
    reload();
}

// follow compares the current list with the rows already shown. Per the class's own note, it
// appends, removes or changes rows rather than resetting the whole list.
void SoundSetsModel::reload() {
    follow(m_model.sets().list(), soundSetIdText);
}

int SoundSetsModel::rowOf(const Uuid& id) const {
    return IdListModel::rowOf(id.upperText());
}

const SoundSet* SoundSetsModel::setAt(int row) const {
    return recordAt(m_model.sets().list(), row, soundSetIdText);
}

QVariant SoundSetsModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or a row the model's list no longer has, yields an empty QVariant for
    // every role.
    const SoundSet* set = index.isValid() ? setAt(index.row()) : nullptr;
    if (!set)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            return soundSetDisplayName(*set);
        case Qt::ToolTipRole:
            return literalToolTip(soundSetDisplayName(*set));
        // Joins zero, one or two words; a user set that is not current gets an empty string.
        case Qt::AccessibleDescriptionRole: {
            QStringList words;
            if (set->isBuiltIn())
                words << L("内蔵");
            if (m_model.sets().isActive(set->id()))
                words << L("今のセット");
            return words.join(QLatin1Char(' '));
        }
        case idRole:
            return QString::fromStdString(set->id().upperText());
        case builtInRole:
            return set->isBuiltIn();
        case activeRole:
            return m_model.sets().isActive(set->id());
        default:
            return {};
    }
}

// Cached icon, rebuilt only when none exists yet or the colour differs. The members are mutable
// because paint is const. A selected row asks for its text colour and other rows ask for the
// highlight colour, so the two alternate rebuilds.
const QIcon& SoundSetDelegate::mark(const QColor& color) const {
    if (m_mark.isNull() || color != m_markColor) {
        m_markColor = color;
        m_mark = currentSetIcon(color);
    }
    return m_mark;
}

void SoundSetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const Row row = paintBackground(painter, option, index);
    const QStyleOptionViewItem& item = row.item;
    QRect free = option.rect.adjusted(setRowPadding, 0, -setRowPadding, 0);
    // The square is centred vertically and moved 1 pixel down. For example, a row centred at y=20
    // gives a top of 20-8+1 = 13.
    const QRect markPlace(free.left(), free.center().y() - currentSetMarkSize / 2 + 1, currentSetMarkSize,
                          currentSetMarkSize);
    if (index.data(SoundSetsModel::activeRole).toBool())
        mark(row.selected ? row.textColor : option.palette.color(QPalette::Active, QPalette::Highlight))
            .paint(painter, markPlace);
    // The name starts after the mark's square whether or not the mark was drawn, so names line up
    // in every row.
    free.setLeft(markPlace.right() + 1 + setRowPadding);

    painter->save();
    const QFontMetrics metrics(item.font);
    const bool builtIn = index.data(SoundSetsModel::builtInRole).toBool();
    const QString badge = builtIn ? L("内蔵") : QString();
    const QFont badgeFont = captionFont(item.font);
    // The badge's width plus one padding is reserved before eliding, so a long name is cut short
    // and the badge always stays on the row.
    const int badgeRoom = builtIn ? QFontMetrics(badgeFont).horizontalAdvance(badge) + setRowPadding : 0;
    // The clamp keeps the elide width from going negative in a very narrow column.
    const QString shown = metrics.elidedText(row.text, Qt::ElideRight, std::max(0, free.width() - badgeRoom));
    painter->setFont(item.font);
    painter->setPen(row.textColor);
    painter->drawText(free, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (builtIn) {
        QRect badgePlace = free;
        // The badge follows the name's drawn width, not the right edge, so it sits right after the
        // name.
        badgePlace.setLeft(free.left() + metrics.horizontalAdvance(shown) + setRowPadding);
        painter->setFont(badgeFont);
        painter->setPen(row.secondaryColor);
        painter->drawText(badgePlace, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, badge);
    }
    painter->restore();
}

// Width is room for the mark, about 20 average characters and four paddings. Height is the taller
// of the mark and the text, plus padding above and below. For example, a font 17 pixels high gives
// 17+12 = 29.
QSize SoundSetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics metrics(option.font);
    return {currentSetMarkSize + 20 * metrics.averageCharWidth() + 4 * setRowPadding,
            std::max(currentSetMarkSize, metrics.height()) + 2 * setRowPadding};
}

}  // namespace tappino
