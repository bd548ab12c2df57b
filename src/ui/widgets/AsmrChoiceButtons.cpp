#include "ui/widgets/AsmrChoiceButtons.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/widgets/TextStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

QVBoxLayout* addGroup(QVBoxLayout* parent) {
    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    parent->addLayout(group);
    return group;
}

QPushButton* makeChoiceButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    // Return stays with the window's default button.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace

AsmrChoiceButtons::AsmrChoiceButtons(AppModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_standard(makeChoiceButton(L("英字に気づく（標準）"), this)),
      m_note(makeLabel(L("標準の鳴らし方のままです"), {TextStyle::caption, TextStyle::green}, this)),
      m_standardCaption(makeLabel({}, {TextStyle::caption, TextStyle::secondary}, this)),
      m_asmr(makeChoiceButton(L("ASMR で打鍵音を楽しむ"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QVBoxLayout* first = addGroup(layout);
    first->addWidget(m_standard);
    first->addWidget(m_note);
    first->addWidget(m_standardCaption);
    QVBoxLayout* second = addGroup(layout);
    second->addWidget(m_asmr);
    second->addWidget(makeLabel(L("英字も日本語も常に鳴らし、Enter とスペースに専用の音を付けます。"),
                                {TextStyle::caption, TextStyle::secondary}, this));
    m_note->setVisible(false);

    connect(m_standard, &QPushButton::clicked, this, &AsmrChoiceButtons::restoreOrConfirm);
    connect(m_asmr, &QPushButton::clicked, this, [this] { m_model.settings().applyAsmrRecommendation(); });
    connect(&m_model, &AppModel::changed, this, &AsmrChoiceButtons::refresh);
    refresh();
}

AsmrChoiceButtons::~AsmrChoiceButtons() {
    for (Scheduler::Token token : m_resets)
        m_model.scheduler().cancel(token);
}

void AsmrChoiceButtons::restoreOrConfirm() {
    if (m_model.settings().canRestoreBeforeAsmr()) {
        m_model.settings().restoreBeforeAsmr();
        return;
    }
    setShowsUnchanged(true);
    // Each press hides the note 2.5 seconds later; a later press does not move an earlier reset.
    const Scheduler::Token token = m_model.scheduler().after(noteDuration, [this] {
        m_resets.erase(m_resets.begin());
        setShowsUnchanged(false);
    });
    m_resets.push_back(token);
}

void AsmrChoiceButtons::refresh() {
    m_standardCaption->setText(m_model.settings().canRestoreBeforeAsmr()
                                   ? L("ASMR のおすすめ設定を入れる前の設定に戻します。")
                                   : L("英字の打ち始めだけ鳴らして、英字になっていることに気づく使い方です。"
                                       "今の設定は変えません。"));
}

void AsmrChoiceButtons::setShowsUnchanged(bool shows) {
    if (m_showsUnchanged == shows)
        return;
    m_showsUnchanged = shows;
    m_note->setVisible(shows);
    emit noteToggled();
}

}  // namespace tappino
