#include "ui/settings/SpecialKeyRow.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/PitchScaleSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundListModel.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/VolumeRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tappino {

namespace {

// The order the scope pop-up offers.
constexpr std::array<KeyScope, 3> scopeOrder{KeyScope::both, KeyScope::englishOnly, KeyScope::japaneseOnly};

}  // namespace

SpecialKeyRow::SpecialKeyRow(AppModel& model, SpecialKey key, QWidget* parent)
    : QGroupBox(QString::fromStdString(specialKeyDisplayName(key)), parent), m_model(model), m_key(key) {
    setAccessibleName(title());
    setObjectName(QString::fromLatin1(specialKeyRawValue(key)));
    auto* rows = new QVBoxLayout(this);

    m_sound = new SoundPicker(L("音"), soundBinding(), true, SoundListModel::shared(model), this);
    m_sound->setObjectName(QStringLiteral("sound"));
    // Seven pop-ups of every sound: sized to a name's length, not to all their names, the tab opens in
    // half the time.
    m_sound->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sound->comboBox()->setMinimumContentsLength(14);
    rows->addWidget(m_sound);

    m_entryControls = new QWidget(this);
    m_entryControls->setObjectName(QStringLiteral("entryControls"));
    auto* entryRows = new QVBoxLayout(m_entryControls);
    entryRows->setContentsMargins(0, 0, 0, 0);
    m_volume = new VolumeRow(L("音量"), volumeBinding(), m_entryControls);
    m_volume->setObjectName(QStringLiteral("volume"));
    entryRows->addWidget(m_volume);
    m_scope = new QComboBox;
    m_scope->setObjectName(QStringLiteral("scope"));
    for (KeyScope scope : scopeOrder)
        m_scope->addItem(QString::fromStdString(keyScopeDisplayName(scope)), static_cast<int>(scope));
    entryRows->addWidget(new LabeledRow(L("鳴らす場面"), m_scope, m_entryControls));
    connect(m_scope, &QComboBox::activated, this, [this](int index) {
        scopeBinding().set(static_cast<KeyScope>(m_scope->itemData(index).toInt()));
        refresh();
    });
    m_pitch = makeSemitoneStepper(L("高さ"), pitchBinding(), m_entryControls);
    m_pitch->setObjectName(QStringLiteral("pitch"));
    entryRows->addWidget(m_pitch);
    rows->addWidget(m_entryControls);

    m_preview = new PreviewButton(
        model,
        [this] {
            const std::optional<SpecialKeySound> current = entry();
            if (!current)
                return PreviewButton::Sound{std::nullopt, 0, 0};
            return PreviewButton::Sound{current->sound, current->volume, current->pitch};
        },
        this);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(m_preview);
    rows->addLayout(previewRow);
    refresh();
}

void SpecialKeyRow::refresh() {
    const std::optional<SpecialKeySound> current = entry();
    m_sound->refresh();
    m_volume->refresh();
    {
        const QSignalBlocker blocker(m_scope);
        m_scope->setCurrentIndex(m_scope->findData(static_cast<int>(scopeBinding().get())));
    }
    m_pitch->refresh();
    m_entryControls->setEnabled(current.has_value());
    m_preview->refresh();
}

std::optional<SpecialKeySound> SpecialKeyRow::entry() const {
    const auto& keys = m_model.settings().specialKeys;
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
