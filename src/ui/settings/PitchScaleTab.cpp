#include "ui/settings/PitchScaleTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/PitchScaleSection.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

PitchScaleSection::Fields modeFields(AppModel& model, int DeciderSettings::*pitch,
                                     ScaleSettings DeciderSettings::*scale,
                                     std::function<std::optional<std::string>()> sound,
                                     double DeciderSettings::*volume) {
    return {settingsBinding(model, pitch), settingsBinding(model, scale), std::move(sound),
            [&model, volume] { return model.settings().current().*volume; }};
}

}  // namespace

PitchScaleTab::PitchScaleTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_bound(new BoundControls(m_model, this)) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    FormSection* wobble = page->addSection(L("高さと音階"));
    wobble->addWidget(
        m_bound->toggle("pitchJitter", L("打鍵ごとに高さを少し揺らす"), &DeciderSettings::pitchJitter));

    AppModel& model = m_model;
    m_english = m_bound->adopt(
        "englishSection",
        new PitchScaleSection(
            model, L("英字"),
            modeFields(
                model, &DeciderSettings::englishPitch, &DeciderSettings::englishScale,
                [&model]() -> std::optional<std::string> { return model.settings().current().englishSound; },
                &DeciderSettings::englishVolume)));
    page->addWidget(m_english);
    m_japanese = m_bound->adopt(
        "japaneseSection",
        new PitchScaleSection(model, L("日本語"),
                              modeFields(
                                  model, &DeciderSettings::japanesePitch, &DeciderSettings::japaneseScale,
                                  [&model] { return model.settings().current().japaneseSound; },
                                  &DeciderSettings::japaneseVolume)));
    page->addWidget(m_japanese);

    // Below the page, outside its scrolling: with the scale rows of both modes open, the end of the page
    // lies below the window, and the warning shows as the second scale is chosen. The controls above
    // stay where they are when it comes and goes.
    m_sameScale = makeLabel(L("英字と日本語が同じ音階です。聞き分けられません"), {TextStyle::red}, this);
    m_sameScale->setObjectName(QStringLiteral("sameScaleWarning"));
    m_sameScale->setAccessibleName(m_sameScale->text());
    m_sameScale->setContentsMargins(16, 8, 16, 12);
    // One line: a wrapping label would make the window's page ask the tab for its height at a width,
    // which counts the page's whole content, and scroll the tab as a whole.
    m_sameScale->setWordWrap(false);
    layout->addWidget(m_sameScale);

    connect(&m_model.settings(), &SettingsPart::changed, this, &PitchScaleTab::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &PitchScaleTab::refresh);
    refresh();
}

void PitchScaleTab::refresh() {
    m_bound->refresh();
    const std::vector<SettingsWarning> warnings = m_model.settings().current().warnings();
    m_sameScale->setVisible(std::find(warnings.begin(), warnings.end(),
                                      SettingsWarning::sameScaleForEnglishAndJapanese) != warnings.end());
}

}  // namespace tappino
