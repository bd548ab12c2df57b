/*
 * Builds the page for Japanese-input sound: the sound chooser, then volume and play mode in a
 * group enabled only while a Japanese sound is set, a preview button, the variants editor under
 * the same condition, and the same-sound warning. Controls are bound to DeciderSettings through
 * BoundControls. refresh re-reads the controls and shows the warning only when the current
 * settings report that English and Japanese use the same sound. It runs after construction and
 * whenever the settings or own sounds change.
 */
#include "ui/settings/JapaneseTab.h"

#include "app/labels/DisplayLabels.h"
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
#include "ui/widgets/TextStyles.h"
#include "ui/widgets/VariantsEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

// A Japanese sound being set is the one condition that enables the volume, play-mode and variants
// controls.
bool japaneseSounds(const DeciderSettings& settings) {
    return settings.japaneseSound.has_value();
}

}  // namespace

// The warning label starts without a parent and is parented when added to the page.
JapaneseTab::JapaneseTab(TabContext& context, QWidget* parent)
    : QWidget(parent),
      m_model(context.model),
      m_bound(new BoundControls(m_model, this)),
      m_sameSoundWarning(makeLabel(L("英字と同じ音です。聞き分けられません"), {TextStyle::red})) {
    auto* page = new FormPage;
    FormSection* section = page->addSection(L("日本語の音"));
    section->addWidget(m_bound->sound("japaneseSound", L("音"), &DeciderSettings::japaneseSound));
    auto* soundGroup = new QWidget;
    soundGroup->setObjectName(QStringLiteral("japaneseSoundGroup"));
    // One condition on the group covers both volume and play mode.
    m_bound->enableWhen(soundGroup, japaneseSounds);
    auto* group = new QVBoxLayout(soundGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(m_bound->volume("japaneseVolume", L("音量"), &DeciderSettings::japaneseVolume));
    group->addWidget(new LabeledRow(
        L("鳴らし方"),
        m_bound->choice("japanesePlayMode", ChoiceBox::entries(playModeAllCases(), playModeDisplayName),
                        &DeciderSettings::japanesePlayMode)));
    section->addWidget(soundGroup);
    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    // The preview also uses the Japanese pitch, which has no control on this page.
    previewRow->addWidget(m_bound->preview("japanesePreview", [](const DeciderSettings& s) {
        return PreviewButton::Sound{s.japaneseSound, s.japaneseVolume, s.japanesePitch};
    }));
    section->rows()->addLayout(previewRow);
    // Both lambdas read the model when called, so the editor sees the current main sound and sound
    // list, not those at construction.
    auto mainSound = [this] { return m_model.settings().current().japaneseSound; };
    auto customSounds = [this]() -> const auto& {
        return m_model.sounds().list();
    };
    page->addWidget(m_bound->enableWhen(
        m_bound->adopt("japaneseVariants",
                       new VariantsEditor({settingsBinding(m_model, &DeciderSettings::japaneseVariants),
                                           settingsBinding(m_model, &DeciderSettings::japaneseRotation),
                                           mainSound, customSounds, &SoundListModel::shared(m_model)})),
        japaneseSounds));
    m_sameSoundWarning->setObjectName(QStringLiteral("sameSoundWarning"));
    page->addWidget(m_sameSoundWarning);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&m_model.settings(), &SettingsPart::changed, this, &JapaneseTab::refresh);
    // Own sounds can change without any settings change, so they refresh the page too.
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &JapaneseTab::refresh);
    refresh();
}

void JapaneseTab::refresh() {
    m_bound->refresh();
    // The warnings are computed from the current settings on each refresh.
    const std::vector<SettingsWarning> warnings = m_model.settings().current().warnings();
    m_sameSoundWarning->setVisible(
        std::find(warnings.begin(), warnings.end(), SettingsWarning::sameSoundForEnglishAndJapanese) !=
        warnings.end());
}

}  // namespace tappino
