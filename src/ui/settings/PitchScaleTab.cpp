#include "ui/settings/PitchScaleTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/PitchScaleSection.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/TextStyles.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

PitchScaleSection::Fields modeFields(AppModel& model, int DeciderSettings::*pitch,
                                     ScaleSettings DeciderSettings::*scale,
                                     std::function<std::optional<std::string>()> sound,
                                     double DeciderSettings::*volume) {
    return {settingsBinding(model, pitch), settingsBinding(model, scale), std::move(sound),
            [&model, volume] { return model.settings().*volume; }};
}

}  // namespace

PitchScaleTab::PitchScaleTab(TabContext& context, QWidget* parent) : QWidget(parent), m_model(context.model) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    FormSection* wobble = page->addSection(L("高さと音階"));
    m_jitter = new QCheckBox(L("打鍵ごとに高さを少し揺らす"), wobble);
    m_jitter->setObjectName(QStringLiteral("pitchJitter"));
    m_jitter->setAccessibleName(m_jitter->text());
    wobble->addWidget(m_jitter);
    const Binding<bool> jitter = settingsBinding(m_model, &DeciderSettings::pitchJitter);
    connect(m_jitter, &QCheckBox::toggled, this, [jitter](bool on) { jitter.set(on); });

    AppModel& model = m_model;
    m_english = new PitchScaleSection(
        model, L("英字"),
        modeFields(
            model, &DeciderSettings::englishPitch, &DeciderSettings::englishScale,
            [&model]() -> std::optional<std::string> { return model.settings().englishSound; },
            &DeciderSettings::englishVolume));
    m_english->setObjectName(QStringLiteral("englishSection"));
    page->addWidget(m_english);
    m_japanese = new PitchScaleSection(
        model, L("日本語"),
        modeFields(
            model, &DeciderSettings::japanesePitch, &DeciderSettings::japaneseScale,
            [&model] { return model.settings().japaneseSound; }, &DeciderSettings::japaneseVolume));
    m_japanese->setObjectName(QStringLiteral("japaneseSection"));
    page->addWidget(m_japanese);

    m_sameScale = makeLabel(L("英字と日本語が同じ音階です。聞き分けられません"), {TextStyle::red});
    m_sameScale->setObjectName(QStringLiteral("sameScaleWarning"));
    m_sameScale->setAccessibleName(m_sameScale->text());
    page->addWidget(m_sameScale);

    connect(&m_model, &AppModel::settingsChanged, this, &PitchScaleTab::refresh);
    connect(&m_model, &AppModel::customSoundsChanged, this, &PitchScaleTab::refresh);
    refresh();
}

void PitchScaleTab::refresh() {
    const DeciderSettings& settings = m_model.settings();
    {
        const QSignalBlocker blocker(m_jitter);
        m_jitter->setChecked(settings.pitchJitter);
    }
    m_english->refresh();
    m_japanese->refresh();
    const std::vector<SettingsWarning> warnings = settings.warnings();
    m_sameScale->setVisible(std::find(warnings.begin(), warnings.end(),
                                      SettingsWarning::sameScaleForEnglishAndJapanese) != warnings.end());
}

}  // namespace tappino
