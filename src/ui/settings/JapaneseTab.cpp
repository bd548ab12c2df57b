#include "ui/settings/JapaneseTab.h"

#include "app/labels/DisplayLabels.h"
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
#include "ui/widgets/TextStyles.h"
#include "ui/widgets/VariantsEditor.h"
#include "ui/widgets/VolumeRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

JapaneseTab::JapaneseTab(TabContext& context, QWidget* parent) : QWidget(parent), m_model(context.model) {
    auto customSounds = [this]() -> const auto& {
        return m_model.customSounds();
    };
    m_sound = new SoundPicker(L("音"), settingsBinding(m_model, &DeciderSettings::japaneseSound), true,
                              SoundListModel::shared(m_model));
    m_soundGroup = new QWidget;
    m_volume = new VolumeRow(L("音量"), settingsBinding(m_model, &DeciderSettings::japaneseVolume));
    m_playMode = new ChoiceBox(ChoiceBox::entries(playModeAllCases(), playModeDisplayName),
                               enumBinding(settingsBinding(m_model, &DeciderSettings::japanesePlayMode)));
    m_preview = new PreviewButton(m_model, [this] {
        const DeciderSettings& s = m_model.settings();
        return PreviewButton::Sound{s.japaneseSound, s.japaneseVolume, s.japanesePitch};
    });
    auto mainSound = [this] { return m_model.settings().japaneseSound; };
    m_variants = new VariantsEditor({settingsBinding(m_model, &DeciderSettings::japaneseVariants),
                                     settingsBinding(m_model, &DeciderSettings::japaneseRotation), mainSound,
                                     customSounds, &SoundListModel::shared(m_model)});
    m_sameSoundWarning = makeLabel(L("英字と同じ音です。聞き分けられません"), {TextStyle::red});

    auto* page = new FormPage;
    FormSection* section = page->addSection(L("日本語の音"));
    section->addWidget(m_sound);
    auto* group = new QVBoxLayout(m_soundGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(m_volume);
    group->addWidget(new LabeledRow(L("鳴らし方"), m_playMode));
    section->addWidget(m_soundGroup);
    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(m_preview);
    section->rows()->addLayout(previewRow);
    page->addWidget(m_variants);
    page->addWidget(m_sameSoundWarning);

    m_sound->setObjectName(QStringLiteral("japaneseSound"));
    m_soundGroup->setObjectName(QStringLiteral("japaneseSoundGroup"));
    m_volume->setObjectName(QStringLiteral("japaneseVolume"));
    m_playMode->setObjectName(QStringLiteral("japanesePlayMode"));
    m_preview->setObjectName(QStringLiteral("japanesePreview"));
    m_variants->setObjectName(QStringLiteral("japaneseVariants"));
    m_sameSoundWarning->setObjectName(QStringLiteral("sameSoundWarning"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&m_model, &AppModel::settingsChanged, this, &JapaneseTab::refresh);
    connect(&m_model, &AppModel::customSoundsChanged, this, &JapaneseTab::refresh);
    refresh();
}

void JapaneseTab::refresh() {
    const DeciderSettings& settings = m_model.settings();
    const bool sounding = settings.japaneseSound.has_value();
    m_sound->refresh();
    m_soundGroup->setEnabled(sounding);
    m_volume->refresh();
    m_playMode->refresh();
    m_preview->refresh();
    m_variants->setEnabled(sounding);
    m_variants->refresh();
    const std::vector<SettingsWarning> warnings = settings.warnings();
    m_sameSoundWarning->setVisible(
        std::find(warnings.begin(), warnings.end(), SettingsWarning::sameSoundForEnglishAndJapanese) !=
        warnings.end());
}

}  // namespace tappino
