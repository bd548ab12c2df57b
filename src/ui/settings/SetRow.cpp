/*
 * One row editor for a sound set, made empty and then filled by setSet. Rename and apply go
 * straight to the model by the stored set's id. Export and delete hand the set to the onExport and
 * onDelete callbacks that the owner supplies. Each action first checks that a set has been given,
 * so a row shown before setSet does nothing.
 */
#include "ui/settings/SetRow.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/SetsTabIcons.h"
#include "ui/widgets/NameField.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tappino {

SetRow::SetRow(AppModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_mark(new QLabel(this)),
      m_builtInName(makeLabel(QString(), {}, this)),
      m_builtInBadge(makeLabel(L("内蔵"), {TextStyle::caption, TextStyle::secondary}, this)),
      m_name(new NameField(this)),
      m_apply(makeButton(L("適用"), QStringLiteral("applySet"), this)),
      m_export(makeButton(L("書き出す…"), QStringLiteral("exportSet"), this)),
      m_delete(makeButton(L("削除"), QStringLiteral("deleteSet"), this)) {
    setObjectName(QStringLiteral("setRow"));
    m_mark->setObjectName(QStringLiteral("currentMark"));
    m_mark->setFixedSize(currentSetMarkSize, currentSetMarkSize);
    m_builtInName->setObjectName(QStringLiteral("setName"));
    m_builtInName->setWordWrap(false);
    m_builtInBadge->setObjectName(QStringLiteral("builtInBadge"));
    m_builtInBadge->setWordWrap(false);
    m_name->setObjectName(QStringLiteral("setNameField"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mark);
    layout->addWidget(m_builtInName);
    layout->addWidget(m_builtInBadge);
    // The name field takes the spare width. When it is hidden for a built-in set, the stretch
    // after it pushes the buttons to the right.
    layout->addWidget(m_name, 1);
    layout->addStretch();
    layout->addWidget(m_apply);
    layout->addWidget(m_export);
    layout->addWidget(m_delete);

    // Renames by the id of the set shown now; with no set, the commit is dropped.
    m_name->onCommit = [this](const QString& text) {
        if (!m_set)
            return;
        m_model.sets().rename(m_set->id(), text.toStdString());
    };
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (m_set)
            m_model.sets().apply(m_set->id());
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_set && onExport)
            onExport(*m_set);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_set && onDelete)
            onDelete(*m_set);
    });
}

void SetRow::setSet(const SoundSet& set) {
    const bool builtIn = set.isBuiltIn();
    // Computed before m_set is replaced. It is false for the first set and for a set with another
    // id, and it decides showName's second argument.
    const bool sameSet = m_set && m_set->id() == set.id();
    m_set = set;
    m_builtInName->setVisible(builtIn);
    m_builtInBadge->setVisible(builtIn);
    m_name->setVisible(!builtIn);
    m_delete->setVisible(!builtIn);
    // A built-in set shows its display name and a user's set its stored name; the same text names
    // the buttons.
    const QString name = builtIn ? soundSetDisplayName(set) : QString::fromStdString(set.name());
    if (builtIn)
        m_builtInName->setText(name);
    else
        m_name->showName(name, !sameSet);
    // The buttons name their set for assistive technologies.
    for (QPushButton* button : {m_apply, m_export, m_delete})
        button->setAccessibleDescription(name);
    refreshMark();
}

void SetRow::refreshMark() {
    // No set, or a set that is not active, clears the mark and its accessible name.
    const bool active = m_set && m_model.sets().isActive(m_set->id());
    if (active)
        m_mark->setPixmap(currentSetIcon(palette().color(QPalette::Highlight))
                              .pixmap(QSize(currentSetMarkSize, currentSetMarkSize), devicePixelRatioF()));
    else
        m_mark->clear();
    m_mark->setAccessibleName(active ? L("今のセット") : QString());
}

}  // namespace tappino
