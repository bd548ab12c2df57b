#include "ui/settings/EnglishTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundListModel.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/Toggle.h"
#include "ui/widgets/VariantsEditor.h"
#include "ui/widgets/VolumeRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tappino {

namespace {

// A row with the preview button at the trailing edge.
QWidget* trailingPreviewRow(PreviewButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

QVBoxLayout* groupLayout(QWidget* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

EnglishTab::EnglishTab(TabContext& context, QWidget* parent)
    : QWidget(parent),
      m_model(context.model),
      m_enabled(new Toggle(L("英字で鳴らす"), settingsBinding(m_model, &DeciderSettings::englishEnabled))) {
    auto* page = new FormPage;
    page->addSection()->addWidget(m_enabled);
    page->addWidget(m_soundSection = makeSoundSection());
    auto mainSound = [this] { return std::optional(m_model.settings().englishSound); };
    auto customSounds = [this]() -> const auto& {
        return m_model.customSounds();
    };
    m_variants = new VariantsEditor({settingsBinding(m_model, &DeciderSettings::englishVariants),
                                     settingsBinding(m_model, &DeciderSettings::englishRotation), mainSound,
                                     customSounds, &SoundListModel::shared(m_model)});
    page->addWidget(m_variants);
    page->addWidget(m_accentSection = makeAccentSection());
    page->addWidget(makeNoticeSection());

    m_enabled->setObjectName(QStringLiteral("englishEnabled"));
    m_soundSection->setObjectName(QStringLiteral("soundSection"));
    m_sound->setObjectName(QStringLiteral("englishSound"));
    m_volume->setObjectName(QStringLiteral("englishVolume"));
    m_preview->setObjectName(QStringLiteral("englishPreview"));
    m_variants->setObjectName(QStringLiteral("englishVariants"));
    m_accentSection->setObjectName(QStringLiteral("accentSection"));
    m_accentOnSwitch->setObjectName(QStringLiteral("accentOnSwitch"));
    m_accentGroup->setObjectName(QStringLiteral("accentGroup"));
    m_accentSound->setObjectName(QStringLiteral("accentSound"));
    m_accentPreview->setObjectName(QStringLiteral("accentPreview"));
    m_noticeGroup->setObjectName(QStringLiteral("noticeGroup"));
    m_quietAfterSwitchKey->setObjectName(QStringLiteral("quietAfterSwitchKey"));
    m_quietAfterShiftLetter->setObjectName(QStringLiteral("quietAfterShiftLetter"));
    m_noticeOutput->setObjectName(QStringLiteral("noticeOutput"));
    m_lightGroup->setObjectName(QStringLiteral("lightGroup"));
    m_lightMenuBar->setObjectName(QStringLiteral("lightMenuBar"));
    m_lightScreenEdge->setObjectName(QStringLiteral("lightScreenEdge"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&m_model, &AppModel::settingsChanged, this, &EnglishTab::refresh);
    connect(&m_model, &AppModel::customSoundsChanged, this, &EnglishTab::refresh);
    refresh();
}

FormSection* EnglishTab::makeSoundSection() {
    auto* section = new FormSection;
    m_sound = new SoundPicker(
        L("音"), SoundPicker::optionalBinding(settingsBinding(m_model, &DeciderSettings::englishSound)),
        false, SoundListModel::shared(m_model));
    m_volume = new VolumeRow(L("音量"), settingsBinding(m_model, &DeciderSettings::englishVolume));
    m_preview = new PreviewButton(m_model, [this] {
        const DeciderSettings& s = m_model.settings();
        return PreviewButton::Sound{s.englishSound, s.englishVolume, s.englishPitch};
    });
    section->addWidget(m_sound);
    section->addWidget(m_volume);
    section->addWidget(trailingPreviewRow(m_preview));
    return section;
}

FormSection* EnglishTab::makeAccentSection() {
    auto* section = new FormSection;
    m_accentOnSwitch =
        new Toggle(L("切替直後だけ強い音"), settingsBinding(m_model, &DeciderSettings::accentOnSwitch));
    m_accentGroup = new QWidget;
    m_accentSound = new SoundPicker(
        L("強い音"), SoundPicker::optionalBinding(settingsBinding(m_model, &DeciderSettings::accentSound)),
        false, SoundListModel::shared(m_model));
    // The accent is heard at the English volume and pitch, as typing plays it.
    m_accentPreview = new PreviewButton(m_model, [this] {
        const DeciderSettings& s = m_model.settings();
        return PreviewButton::Sound{s.accentSound, s.englishVolume, s.englishPitch};
    });
    QVBoxLayout* group = groupLayout(m_accentGroup);
    group->addWidget(m_accentSound);
    group->addWidget(trailingPreviewRow(m_accentPreview));
    section->addWidget(m_accentOnSwitch);
    section->addWidget(m_accentGroup);
    return section;
}

FormSection* EnglishTab::makeNoticeSection() {
    auto* section = new FormSection(L("気づきの工夫"));
    m_noticeGroup = new QWidget;
    m_quietAfterSwitchKey = new Toggle(L("英数・かなキーで切り替えた直後は鳴らさない"),
                                       settingsBinding(m_model, &DeciderSettings::quietAfterSwitchKey));
    m_quietAfterShiftLetter = new Toggle(L("Shift を押しながら打った英字は鳴らさない"),
                                         settingsBinding(m_model, &DeciderSettings::quietAfterShiftLetter));
    m_noticeOutput = new ChoiceBox({{L("音"), static_cast<int>(NoticeOutput::sound)},
                                    {L("光だけ"), static_cast<int>(NoticeOutput::light)},
                                    {L("音と光"), static_cast<int>(NoticeOutput::soundAndLight)}},
                                   enumBinding(settingsBinding(m_model, &DeciderSettings::noticeOutput)));
    m_lightGroup = new QWidget;
    m_lightMenuBar =
        new Toggle(L("パネルのアイコンを光らせる"), settingsBinding(m_model, &DeciderSettings::lightMenuBar));
    m_lightScreenEdge =
        new Toggle(L("画面の端を光らせる"), settingsBinding(m_model, &DeciderSettings::lightScreenEdge));
    QVBoxLayout* lights = groupLayout(m_lightGroup);
    lights->addWidget(m_lightMenuBar);
    lights->addWidget(m_lightScreenEdge);

    QVBoxLayout* group = groupLayout(m_noticeGroup);
    group->addWidget(m_quietAfterSwitchKey);
    group->addWidget(m_quietAfterShiftLetter);
    group->addWidget(new LabeledRow(L("知らせ方"), m_noticeOutput));
    group->addWidget(m_lightGroup);
    section->addWidget(m_noticeGroup);
    // Outside the group: it explains why the group may be greyed, so it stays readable.
    section
        ->addFooter(
            L("英字か日本語の鳴らし方が「打ち始めだけ」のときに効きます。光で知らせるのは英字だけです"))
        ->setObjectName(QStringLiteral("noticeCaption"));
    return section;
}

bool EnglishTab::noticeAidsEffective(const DeciderSettings& settings) {
    return (settings.englishEnabled && settings.playMode == PlayMode::burstOnly) ||
           (settings.japaneseSound.has_value() && settings.japanesePlayMode == PlayMode::burstOnly);
}

void EnglishTab::refresh() {
    const DeciderSettings& settings = m_model.settings();
    m_enabled->refresh();
    m_soundSection->setEnabled(settings.englishEnabled);
    m_sound->refresh();
    m_volume->refresh();
    m_preview->refresh();
    m_variants->setEnabled(settings.englishEnabled);
    m_variants->refresh();
    m_accentSection->setEnabled(settings.englishEnabled);
    m_accentOnSwitch->refresh();
    m_accentGroup->setEnabled(settings.accentOnSwitch);
    m_accentSound->refresh();
    m_accentPreview->refresh();
    m_noticeGroup->setEnabled(noticeAidsEffective(settings));
    m_quietAfterSwitchKey->refresh();
    m_quietAfterShiftLetter->refresh();
    m_noticeOutput->refresh();
    m_lightGroup->setEnabled(settings.noticeOutput != NoticeOutput::sound);
    m_lightMenuBar->refresh();
    m_lightScreenEdge->refresh();
}

}  // namespace tappino
