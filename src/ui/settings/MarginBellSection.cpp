/*
 * The margin-bell section: an on/off toggle, a count stepper enabled only while a bell is set, a
 * preview button and a footer. The toggle and stepper bindings share m_lastCount. While off, the
 * stepper shows and sets it. Turning off saves the bell's count into it, and turning on builds a
 * bell with bellSound and that count clamped to the range. A count chosen while off is thus used
 * when turned on, and an off-then-on keeps the count. refresh only re-reads the bound controls.
 */
#include "ui/settings/MarginBellSection.h"

#include "app/labels/Localized.h"
#include "app/labels/SpecialKeysLabels.h"
#include "app/model/AppModel.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

// The sound of a bell switched on here, and of the preview while it is off.
constexpr const char* bellSound = "twBell";

QString countText(double count) {
    // The stepper hands over a double; it is cut to int for the label.
    return marginBellCountDisplayName(static_cast<int>(count));
}

}  // namespace

MarginBellSection::MarginBellSection(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_bound(new BoundControls(model, this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new FormSection(L("マージンベル"), this);
    outer->addWidget(section);
    // The section's title is also the widget's accessible name.
    setAccessibleName(section->title());

    section->addWidget(m_bound->toggle("bellOn", L("マージンベルを鳴らす"), isOnBinding()));

    // The same range bounds the stepper here and the clamp when the bell is switched on.
    constexpr MarginBell::Range range = MarginBell::afterCharactersRange;
    StepperRow* count =
        m_bound->enableWhen(m_bound->stepper("bellCount", L("鳴らす文字数"), range.lowerBound,
                                             range.upperBound, 1, countBinding(), countText),
                            [](const DeciderSettings& settings) { return settings.marginBell.has_value(); });
    QLabel* value = count->valueLabel();
    applyTextStyle(value, TextStyle::secondary);
    // Sized to the text for the upper bound, so the label keeps at least that width as the count
    // changes.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(countText(range.upperBound)));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addWidget(count);

    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(m_bound->preview(
        "bellPreview",
        [](const DeciderSettings& settings) {
            // When off, the preview plays bellSound; when on, the bell's own sound, which a series
            // may have set. The volume is always the English volume.
            const std::string sound = settings.marginBell ? settings.marginBell->sound : bellSound;
            return PreviewButton::Sound{sound, settings.englishVolume, 0};
        },
        section));
    section->rows()->addLayout(previewRow);

    section->addFooter(
        L("1 行（Enter から次の Enter まで）で文字キーの音が鳴った回数を数え、その打鍵に重ねてベルを "
          "1 回鳴らします。タイプライターのシリーズを適用すると 60 文字目で入ります。"));
    refresh();
}

void MarginBellSection::refresh() {
    m_bound->refresh();
}

Binding<bool> MarginBellSection::isOnBinding() {
    return {[this] { return m_model.settings().current().marginBell.has_value(); },
            [this](const bool& on) {
                editSettings(m_model, [&](DeciderSettings& settings) {
                    if (on) {
                        constexpr MarginBell::Range range = MarginBell::afterCharactersRange;
                        // Replaces the settings' bell with one using bellSound. The clamp keeps a
                        // remembered count inside the range: one below lowerBound becomes
                        // lowerBound.
                        settings.marginBell = MarginBell::make(
                            bellSound, std::clamp(m_lastCount, range.lowerBound, range.upperBound));
                        return;
                    }
                    // A count set elsewhere, by a series for instance, is the one to come back to.
                    if (settings.marginBell)
                        m_lastCount = settings.marginBell->afterCharacters;
                    settings.marginBell.reset();
                });
            }};
}

// While the bell is off, the stepper shows the remembered count.
Binding<int> MarginBellSection::countBinding() {
    return {[this] {
                const auto& bell = m_model.settings().current().marginBell;
                return bell ? bell->afterCharacters : m_lastCount;
            },
            [this](const int& count) {
                // Stored before editing, so a count set while off, which leaves the settings
                // unchanged, is the one used when the bell is switched on.
                m_lastCount = count;
                editSettings(m_model, [&](DeciderSettings& settings) {
                    if (settings.marginBell)
                        settings.marginBell->afterCharacters = count;
                });
            }};
}

}  // namespace tappino
