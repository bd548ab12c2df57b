/*
 * Builds the English tab as one FormPage whose controls all come from a single BoundControls tied
 * to the model's settings: the on/off toggle, the sound section, the variants editor, the accent
 * section and the notice aids. Whether each section or group is usable is given to enableWhen as a
 * predicate over DeciderSettings. Because Qt disables a disabled widget's children, nested
 * predicates combine: a group inside a greyed section is greyed as well. refresh runs on each
 * change of the settings or of the user's sounds and passes the work to BoundControls::refresh.
 */
#include "ui/settings/EnglishTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundListModel.h"
#include "ui/widgets/VariantsEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tappino {

namespace {

// A row with the preview button at the trailing edge.
QWidget* trailingPreviewRow(PreviewButton* button) {
    // The row has no parent; the layout it is added to takes ownership of it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch in front pushes the button to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

// Zero margins: the group adds no indent of its own around its controls.
QVBoxLayout* groupLayout(QWidget* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The sound, the variants and the accent only matter while English input sounds.
bool englishSounds(const DeciderSettings& settings) {
    return settings.englishEnabled;
}

}  // namespace

EnglishTab::EnglishTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_bound(new BoundControls(m_model, this)) {
    // The page is parented when it is added to this tab's layout below.
    auto* page = new FormPage;
    // The toggle is in its own section without enableWhen, so it stays usable while English is off
    // and can turn it back on.
    page->addSection()->addWidget(
        m_bound->toggle("englishEnabled", L("英字で鳴らす"), &DeciderSettings::englishEnabled));
    page->addWidget(makeSoundSection());
    // The editor is given the current main English sound, wrapped in an optional.
    auto mainSound = [this] { return std::optional(m_model.settings().current().englishSound); };
    // The explicit reference return type hands the editor the model's list itself; a plain lambda
    // would return a copy.
    auto customSounds = [this]() -> const auto& {
        return m_model.sounds().list();
    };
    // The variants editor is greyed under the same rule as the sound section.
    page->addWidget(m_bound->enableWhen(
        m_bound->adopt("englishVariants",
                       new VariantsEditor({settingsBinding(m_model, &DeciderSettings::englishVariants),
                                           settingsBinding(m_model, &DeciderSettings::englishRotation),
                                           mainSound, customSounds, &SoundListModel::shared(m_model)})),
        englishSounds));
    page->addWidget(makeAccentSection());
    page->addWidget(makeNoticeSection());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Settings and the user's sounds are the two sources whose changes this tab reflects.
    connect(&m_model.settings(), &SettingsPart::changed, this, &EnglishTab::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &EnglishTab::refresh);
    refresh();
}

FormSection* EnglishTab::makeSoundSection() {
    auto* section = new FormSection;
    section->setObjectName(QStringLiteral("soundSection"));
    m_bound->enableWhen(section, englishSounds);
    section->addWidget(m_bound->sound("englishSound", L("音"), &DeciderSettings::englishSound));
    section->addWidget(m_bound->volume("englishVolume", L("音量"), &DeciderSettings::englishVolume));
    // Previews the English sound at the English volume and pitch, as set in the settings at the
    // moment of the click.
    section->addWidget(trailingPreviewRow(m_bound->preview("englishPreview", [](const DeciderSettings& s) {
        return PreviewButton::Sound{s.englishSound, s.englishVolume, s.englishPitch};
    })));
    return section;
}

FormSection* EnglishTab::makeAccentSection() {
    auto* section = new FormSection;
    section->setObjectName(QStringLiteral("accentSection"));
    m_bound->enableWhen(section, englishSounds);
    section->addWidget(
        m_bound->toggle("accentOnSwitch", L("切替直後だけ強い音"), &DeciderSettings::accentOnSwitch));
    auto* accentGroup = new QWidget;
    accentGroup->setObjectName(QStringLiteral("accentGroup"));
    // Greyed while the accent is off. It sits inside the section, so it is also greyed while
    // English is off.
    m_bound->enableWhen(accentGroup, [](const DeciderSettings& s) { return s.accentOnSwitch; });
    QVBoxLayout* group = groupLayout(accentGroup);
    group->addWidget(m_bound->sound("accentSound", L("強い音"), &DeciderSettings::accentSound));
    // The accent is heard at the English volume and pitch, as typing plays it.
    group->addWidget(trailingPreviewRow(m_bound->preview("accentPreview", [](const DeciderSettings& s) {
        return PreviewButton::Sound{s.accentSound, s.englishVolume, s.englishPitch};
    })));
    section->addWidget(accentGroup);
    return section;
}

FormSection* EnglishTab::makeNoticeSection() {
    auto* section = new FormSection(L("気づきの工夫"));
    auto* noticeGroup = new QWidget;
    noticeGroup->setObjectName(QStringLiteral("noticeGroup"));
    // Example: with English off and Japanese at "every key", every aid in the group is greyed.
    m_bound->enableWhen(noticeGroup, noticeAidsEffective);
    QVBoxLayout* group = groupLayout(noticeGroup);
    group->addWidget(m_bound->toggle("quietAfterSwitchKey", L("英数・かなキーで切り替えた直後は鳴らさない"),
                                     &DeciderSettings::quietAfterSwitchKey));
    group->addWidget(m_bound->toggle("quietAfterShiftLetter", L("Shift を押しながら打った英字は鳴らさない"),
                                     &DeciderSettings::quietAfterShiftLetter));
    // Each label maps to a NoticeOutput value stored as an int.
    group->addWidget(new LabeledRow(
        L("知らせ方"), m_bound->choice("noticeOutput",
                                       {{L("音"), static_cast<int>(NoticeOutput::sound)},
                                        {L("光だけ"), static_cast<int>(NoticeOutput::light)},
                                        {L("音と光"), static_cast<int>(NoticeOutput::soundAndLight)}},
                                       &DeciderSettings::noticeOutput)));
    auto* lightGroup = new QWidget;
    lightGroup->setObjectName(QStringLiteral("lightGroup"));
    // Usable for "光だけ" and "音と光"; greyed when the notice is sound only.
    m_bound->enableWhen(lightGroup,
                        [](const DeciderSettings& s) { return s.noticeOutput != NoticeOutput::sound; });
    QVBoxLayout* lights = groupLayout(lightGroup);
    lights->addWidget(
        m_bound->toggle("lightMenuBar", L("パネルのアイコンを光らせる"), &DeciderSettings::lightMenuBar));
    lights->addWidget(
        m_bound->toggle("lightScreenEdge", L("画面の端を光らせる"), &DeciderSettings::lightScreenEdge));
    group->addWidget(lightGroup);
    section->addWidget(noticeGroup);
    // Outside the group: it explains why the group may be greyed, so it stays readable.
    section
        ->addFooter(
            L("英字か日本語の鳴らし方が「打ち始めだけ」のときに効きます。光で知らせるのは英字だけです"))
        ->setObjectName(QStringLiteral("noticeCaption"));
    return section;
}

bool EnglishTab::noticeAidsEffective(const DeciderSettings& settings) {
    // Either input is enough: English off but a Japanese sound set in burst mode still gives true.
    return (settings.englishEnabled && settings.playMode == PlayMode::burstOnly) ||
           (settings.japaneseSound.has_value() && settings.japanesePlayMode == PlayMode::burstOnly);
}

void EnglishTab::refresh() {
    // Brings every bound control's value and enabled state in line with the model.
    m_bound->refresh();
}

}  // namespace tappino
