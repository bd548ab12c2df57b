#include "ui/settings/PitchScaleSection.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "core/Playback.h"
#include "core/ScaleEngine.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/TextStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

template <typename Enum>
std::vector<std::pair<QString, int>> enumItems(const std::vector<Enum>& cases, std::string (*name)(Enum)) {
    std::vector<std::pair<QString, int>> items;
    for (Enum value : cases)
        items.emplace_back(qs(name(value)), static_cast<int>(value));
    return items;
}

std::vector<std::pair<QString, int>> rangeItems(int from, int to, std::string (*name)(int)) {
    std::vector<std::pair<QString, int>> items;
    for (int value = from; value <= to; ++value)
        items.emplace_back(qs(name(value)), value);
    return items;
}

}  // namespace

StepperRow* makeSemitoneStepper(const QString& title, Binding<int> pitch, QWidget* parent) {
    auto* row = new StepperRow(title, -12, 12, 1, doubleBinding(std::move(pitch)),
                               [](double v) { return qs(semitoneOffsetDisplayName(static_cast<int>(v))); });
    row->setParent(parent);
    QLabel* value = row->valueLabel();
    applyTextStyle(value, TextStyle::secondary);
    int widest = 0;
    for (int semitones = -12; semitones <= 12; ++semitones)
        widest = std::max(widest,
                          value->fontMetrics().horizontalAdvance(qs(semitoneOffsetDisplayName(semitones))));
    value->setMinimumWidth(widest);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

PitchScaleSection::PitchScaleSection(AppModel& model, const QString& title, Fields fields, QWidget* parent)
    : QWidget(parent), m_model(model), m_fields(std::move(fields)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new FormSection(title, this);
    outer->addWidget(section);
    setAccessibleName(title);

    m_pitch = makeSemitoneStepper(L("高さ"), m_fields.pitch, section);
    m_pitch->setObjectName(QStringLiteral("pitch"));
    section->addWidget(m_pitch);

    m_enabled = new QCheckBox(L("音階モード"), section);
    m_enabled->setObjectName(QStringLiteral("scaleEnabled"));
    m_enabled->setAccessibleName(m_enabled->text());
    section->addWidget(m_enabled);
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        ScaleSettings scale = m_fields.scale.get();
        scale.enabled = on;
        m_fields.scale.set(scale);
        refresh();
    });

    m_scaleRows = new QWidget(section);
    auto* rows = new QVBoxLayout(m_scaleRows);
    rows->setContentsMargins(0, 0, 0, 0);
    section->addWidget(m_scaleRows);
    addPicker(
        m_scaleRows, L("音階"), QStringLiteral("scaleKind"),
        enumItems(scaleKindAllCases(), scaleKindDisplayName),
        [](const ScaleSettings& s) { return static_cast<int>(s.kind); },
        [](ScaleSettings& s, int v) { s.kind = static_cast<ScaleKind>(v); });
    addPicker(
        m_scaleRows, L("主音"), QStringLiteral("tonic"),
        rangeItems(ScaleSettings::tonicMin, ScaleSettings::tonicMax, tonicDisplayName),
        [](const ScaleSettings& s) { return s.tonic; }, [](ScaleSettings& s, int v) { s.tonic = v; });
    addPicker(
        m_scaleRows, L("音域"), QStringLiteral("octaves"),
        rangeItems(ScaleSettings::octavesMin, ScaleSettings::octavesMax, octaveRangeDisplayName),
        [](const ScaleSettings& s) { return s.octaves; }, [](ScaleSettings& s, int v) { s.octaves = v; });
    addPicker(
        m_scaleRows, L("進み方"), QStringLiteral("motion"),
        enumItems(scaleMotionAllCases(), scaleMotionDisplayName),
        [](const ScaleSettings& s) { return static_cast<int>(s.motion); },
        [](ScaleSettings& s, int v) { s.motion = static_cast<ScaleMotion>(v); });

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_preview = new QPushButton(L("試聴"), m_scaleRows);
    m_preview->setObjectName(QStringLiteral("scalePreview"));
    m_preview->setAccessibleName(m_preview->text());
    buttonRow->addWidget(m_preview);
    rows->addLayout(buttonRow);
    connect(m_preview, &QPushButton::clicked, this, &PitchScaleSection::startPreview);

    m_wasEnabled = m_fields.scale.get().enabled;
    refresh();
}

PitchScaleSection::~PitchScaleSection() {
    cancelPreview();
}

void PitchScaleSection::addPicker(QWidget* parent, const QString& title, const QString& objectName,
                                  const std::vector<std::pair<QString, int>>& items,
                                  std::function<int(const ScaleSettings&)> get,
                                  std::function<void(ScaleSettings&, int)> set) {
    auto* combo = new QComboBox;
    combo->setObjectName(objectName);
    for (const auto& [text, value] : items)
        combo->addItem(text, value);
    parent->layout()->addWidget(new LabeledRow(title, combo, parent));
    const std::size_t at = m_pickers.size();
    m_pickers.push_back({combo, std::move(get), std::move(set)});
    connect(combo, &QComboBox::activated, this, [this, at](int index) {
        const ScalePicker& picker = m_pickers[at];
        ScaleSettings scale = m_fields.scale.get();
        picker.set(scale, picker.combo->itemData(index).toInt());
        m_fields.scale.set(scale);
        refresh();
    });
}

void PitchScaleSection::refresh() {
    const ScaleSettings scale = m_fields.scale.get();
    m_pitch->refresh();
    {
        const QSignalBlocker blocker(m_enabled);
        m_enabled->setChecked(scale.enabled);
    }
    for (const ScalePicker& picker : m_pickers) {
        const QSignalBlocker blocker(picker.combo);
        picker.combo->setCurrentIndex(picker.combo->findData(picker.get(scale)));
    }
    m_scaleRows->setVisible(scale.enabled);
    m_preview->setEnabled(m_fields.sound().has_value());
    // Turning the scale off, here or from anywhere else, stops the preview; turning it on does nothing.
    if (m_wasEnabled && !scale.enabled)
        cancelPreview();
    m_wasEnabled = scale.enabled;
}

void PitchScaleSection::startPreview() {
    const std::optional<std::string> sound = m_fields.sound();
    if (!sound)
        return;
    cancelPreview();
    playNote(ScaleEngine::pitchesForSettings(m_fields.scale.get()), 0, m_fields.pitch.get(), *sound,
             m_fields.volume());
}

void PitchScaleSection::cancelPreview() {
    if (m_previewTask != 0)
        m_model.scheduler().cancel(m_previewTask);
    m_previewTask = 0;
}

// Another tab or the window closed; a window minimised by the desktop (spontaneous) keeps playing.
void PitchScaleSection::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        cancelPreview();
    QWidget::hideEvent(event);
}

// The values were taken at the start; each note waits for the one before it.
void PitchScaleSection::playNote(std::vector<int> notes, std::size_t index, int base, std::string sound,
                                 double volume) {
    m_previewTask = 0;
    if (index >= notes.size())
        return;
    const int pitch = m_model.effectivePitch(base, sound, notes[index]);
    const Playback playback = Playback::makeFromSoundWithPitch(sound, volume, static_cast<double>(pitch));
    m_model.player().play(playback.sound, playback.volume, playback.pitch);
    m_previewTask = m_model.scheduler().after(previewStep, [this, notes = std::move(notes), index, base,
                                                            sound = std::move(sound), volume]() mutable {
        playNote(std::move(notes), index + 1, base, std::move(sound), volume);
    });
}

}  // namespace tappino
