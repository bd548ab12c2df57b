#include "ui/menu/SetsMenu.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/widgets/LiteralText.h"

#include <QAction>
#include <QFontInfo>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace tappino {

SetsMenu::SetsMenu(AppModel& model, QWidget* parent)
    : QMenu(L("音のセット"), parent), m_model(model), m_separator(addSeparator()) {
    setToolTipsVisible(true);
    m_save = addAction(L("今の設定をセットとして保存…"));
    connect(m_save, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &SetsMenu::saveRequested); });
    // Only what can change the list or its tick: an input-source switch or a lit icon leaves it alone.
    connect(&m_model.settings(), &SettingsPart::changed, this, &SetsMenu::refresh);
    connect(&m_model.sets(), &SetsPart::changed, this, &SetsMenu::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &SetsMenu::refresh);
    refresh();
}

// A long name would make the menu as wide as the screen: beyond 40 em, or half the screen on a small
// one, it loses its middle (names often differ at the end). The item's tooltip is the whole name.
QString SetsMenu::shownName(const QString& name) const {
    const int limit = std::min(40 * QFontInfo(font()).pixelSize(), screen()->availableGeometry().width() / 2);
    return fontMetrics().elidedText(name, Qt::ElideMiddle, limit);
}

QList<QAction*> SetsMenu::setActions() const {
    QList<QAction*> items = actions();
    return items.mid(0, items.indexOf(m_separator));
}

void SetsMenu::refresh() {
    const std::vector<SoundSet>& sets = m_model.sets().list();
    QList<QAction*> items = setActions();
    for (qsizetype i = static_cast<qsizetype>(sets.size()); i < items.size(); ++i) {
        removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    for (std::size_t i = static_cast<std::size_t>(items.size()); i < sets.size(); ++i) {
        auto* action = new QAction(this);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action] { choose(action); });
        insertAction(m_separator, action);
    }
    items = setActions();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        QAction* action = items.at(static_cast<qsizetype>(i));
        const SoundSet& set = sets[i];
        const QString name = soundSetDisplayName(set);
        action->setText(literalText(shownName(name)));
        action->setToolTip(literalToolTip(name));
        action->setData(QString::fromStdString(set.id().upperText()));
        action->setChecked(m_model.sets().isActive(set.id()));
    }
}

void SetsMenu::choose(QAction* action) {
    const auto id = Uuid::parse(action->data().toString().toStdString());
    // The ticked set is chosen again: nothing changes (the trigger has only cleared its tick).
    if (id && !m_model.sets().isActive(*id))
        m_model.sets().apply(*id);
    refresh();
}

}  // namespace tappino
