#include "ui/settings/SpecialKeyRow.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/PitchScaleSection.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tappino {

namespace {

// The order the scope pop-up offers.
constexpr std::array<KeyScope, 3> scopeOrder{KeyScope::both, KeyScope::englishOnly, KeyScope::japaneseOnly};

}  // namespace

SpecialKeyRow::SpecialKeyRow(AppModel& model, SpecialKey key, QWidget* parent)
    : QGroupBox(specialKeyDisplayName(key), parent),
      m_model(model),
      m_key(key),
      m_bound(new BoundControls(model, this)) {
    setAccessibleName(title());
    setObjectName(QString::fromLatin1(specialKeyRawValue(key)));
    auto* rows = new QVBoxLayout(this);

    SoundPicker* sound = m_bound->sound("sound", L("音"), soundBinding());
    // Seven pop-ups of every sound: sized to a name's length, not to all their names, the tab opens in
    // half the time.
    sound->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sound->comboBox()->setMinimumContentsLength(14);
    rows->addWidget(sound);

    auto* entryControls = new QWidget(this);
    entryControls->setObjectName(QStringLiteral("entryControls"));
    m_bound->enableWhen(
        entryControls, [key](const DeciderSettings& settings) { return settings.specialKeys.contains(key); });
    auto* entryRows = new QVBoxLayout(entryControls);
    entryRows->setContentsMargins(0, 0, 0, 0);
    entryRows->addWidget(m_bound->volume("volume", L("音量"), volumeBinding()));
    std::vector<KeyScope> scopes(scopeOrder.begin(), scopeOrder.end());
    entryRows->addWidget(new LabeledRow(
        L("鳴らす場面"),
        m_bound->choice("scope", ChoiceBox::entries(scopes, keyScopeDisplayName), scopeBinding()),
        entryControls));
    entryRows->addWidget(
        m_bound->adopt("pitch", makeSemitoneStepper(L("高さ"), pitchBinding(), entryControls)));
    rows->addWidget(entryControls);

    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(m_bound->preview(
        "preview",
        [this] {
            const std::optional<SpecialKeySound> current = entry();
            if (!current)
                return PreviewButton::Sound{std::nullopt, 0, 0};
            return PreviewButton::Sound{current->sound, current->volume, current->pitch};
        },
        this));
    rows->addLayout(previewRow);
    refresh();
}

void SpecialKeyRow::refresh() {
    m_bound->refresh();
}

std::optional<SpecialKeySound> SpecialKeyRow::entry() const {
    const auto& keys = m_model.settings().current().specialKeys;
    const auto it = keys.find(m_key);
    return it == keys.end() ? std::nullopt : std::optional<SpecialKeySound>(it->second);
}

void SpecialKeyRow::editEntry(const std::function<void(SpecialKeySound&)>& edit) {
    editSettings(m_model, [&](DeciderSettings& settings) {
        const auto it = settings.specialKeys.find(m_key);
        if (it != settings.specialKeys.end())
            edit(it->second);
    });
}

Binding<std::optional<std::string>> SpecialKeyRow::soundBinding() {
    return {[this]() -> std::optional<std::string> {
                const std::optional<SpecialKeySound> current = entry();
                return current ? std::optional<std::string>(current->sound) : std::nullopt;
            },
            [this](const std::optional<std::string>& sound) {
                editSettings(m_model, [&](DeciderSettings& settings) {
                    auto& keys = settings.specialKeys;
                    if (!sound)
                        keys.erase(m_key);
                    else if (const auto it = keys.find(m_key); it != keys.end())
                        it->second.sound = *sound;
                    else
                        keys.emplace(m_key, SpecialKeySound::make(*sound, SpecialKeySound::defaultVolume,
                                                                  KeyScope::both, 0));
                });
            }};
}

Binding<double> SpecialKeyRow::volumeBinding() {
    return {[this] {
                const std::optional<SpecialKeySound> current = entry();
                return current ? current->volume : SpecialKeySound::defaultVolume;
            },
            [this](const double& volume) { editEntry([&](SpecialKeySound& e) { e.volume = volume; }); }};
}

Binding<KeyScope> SpecialKeyRow::scopeBinding() {
    return {[this] {
                const std::optional<SpecialKeySound> current = entry();
                return current ? current->scope : KeyScope::both;
            },
            [this](const KeyScope& scope) { editEntry([&](SpecialKeySound& e) { e.scope = scope; }); }};
}

Binding<int> SpecialKeyRow::pitchBinding() {
    return {[this] {
                const std::optional<SpecialKeySound> current = entry();
                return current ? current->pitch : 0;
            },
            [this](const int& pitch) {
                const int clamped = std::clamp(pitch, SpecialKeySound::pitchMin, SpecialKeySound::pitchMax);
                editEntry([&](SpecialKeySound& e) { e.pitch = clamped; });
            }};
}

}  // namespace tappino
