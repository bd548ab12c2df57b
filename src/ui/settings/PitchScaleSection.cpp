/*
 * Builds one input mode's pitch and scale controls and runs their preview. The pitch stepper and
 * the scale toggle always show. The four pickers and the preview button sit in one container,
 * which refresh shows only while the scale is on. Every control reads and writes through the
 * Fields bindings; the scale controls go through scaleField, which writes back the whole
 * ScaleSettings. A preview is a chain of scheduler tasks: each playNote plays one note and
 * schedules the next, and m_previewTask holds the one pending token so that cancelPreview can stop
 * the chain.
 */
#include "ui/settings/PitchScaleSection.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "core/Playback.h"
#include "core/ScaleEngine.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

// Lists every value from from to to, both ends included, each paired with its display name; from
// greater than to gives an empty list. With from 1 and to 3 it yields three entries, name(1) to
// name(3).
std::vector<std::pair<QString, int>> rangeItems(int from, int to, QString (*name)(int)) {
    std::vector<std::pair<QString, int>> items;
    for (int value = from; value <= to; ++value)
        items.emplace_back(name(value), value);
    return items;
}

}  // namespace

StepperRow* makeSemitoneStepper(const QString& title, Binding<int> pitch, QWidget* parent) {
    // The stepper works in doubles, so the binding is wrapped, and its label function casts the
    // value back to int before naming it.
    auto* row = new StepperRow(title, -12, 12, 1, doubleBinding(std::move(pitch)),
                               [](double v) { return semitoneOffsetDisplayName(static_cast<int>(v)); });
    row->setParent(parent);
    QLabel* value = row->valueLabel();
    applyTextStyle(value, TextStyle::secondary);
    // Measures all 25 labels from −12 to 12 in the label's own font, after the style is applied,
    // and keeps the widest as the minimum width.
    int widest = 0;
    for (int semitones = -12; semitones <= 12; ++semitones)
        widest =
            std::max(widest, value->fontMetrics().horizontalAdvance(semitoneOffsetDisplayName(semitones)));
    value->setMinimumWidth(widest);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

template <typename T>
Binding<T> PitchScaleSection::scaleField(T ScaleSettings::*field) const {
    // Both lambdas hold their own copy of the scale binding and read it at call time. A write
    // therefore changes only the chosen field and keeps every other field as the model holds it at
    // that moment.
    return {[scale = m_fields.scale, field] { return scale.get().*field; },
            [scale = m_fields.scale, field](const T& value) {
                ScaleSettings changed = scale.get();
                changed.*field = value;
                scale.set(changed);
            }};
}

PitchScaleSection::PitchScaleSection(AppModel& model, const QString& title, Fields fields, QWidget* parent)
    : QWidget(parent), m_model(model), m_fields(std::move(fields)), m_bound(new BoundControls(model, this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new FormSection(title, this);
    outer->addWidget(section);
    setAccessibleName(title);

    section->addWidget(m_bound->adopt("pitch", makeSemitoneStepper(L("高さ"), m_fields.pitch, section)));
    section->addWidget(m_bound->toggle("scaleEnabled", L("音階モード"), scaleField(&ScaleSettings::enabled)));

    // The pickers and the preview button share this container so that refresh can hide them all at
    // once.
    m_scaleRows = new QWidget(section);
    auto* rows = new QVBoxLayout(m_scaleRows);
    rows->setContentsMargins(0, 0, 0, 0);
    section->addWidget(m_scaleRows);
    const auto addPicker = [&](const QString& label, const char* name, const ChoiceBox::Entries& entries,
                               Binding<int> value) {
        rows->addWidget(new LabeledRow(label, m_bound->choice(name, entries, std::move(value)), m_scaleRows));
    };
    addPicker(L("音階"), "scaleKind", ChoiceBox::entries(scaleKindAllCases(), scaleKindDisplayName),
              enumBinding(scaleField(&ScaleSettings::kind)));
    addPicker(L("主音"), "tonic",
              rangeItems(ScaleSettings::tonicMin, ScaleSettings::tonicMax, tonicDisplayName),
              scaleField(&ScaleSettings::tonic));
    addPicker(L("音域"), "octaves",
              rangeItems(ScaleSettings::octavesMin, ScaleSettings::octavesMax, octaveRangeDisplayName),
              scaleField(&ScaleSettings::octaves));
    addPicker(L("進み方"), "motion", ChoiceBox::entries(scaleMotionAllCases(), scaleMotionDisplayName),
              enumBinding(scaleField(&ScaleSettings::motion)));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_preview = makeButton(L("試聴"), QStringLiteral("scalePreview"), m_scaleRows);
    buttonRow->addWidget(m_preview);
    rows->addLayout(buttonRow);
    connect(m_preview, &QPushButton::clicked, this, &PitchScaleSection::startPreview);

    // Taken from the current state before the first refresh, so that refresh sees no change from
    // on to off.
    m_wasEnabled = m_fields.scale.get().enabled;
    refresh();
}

PitchScaleSection::~PitchScaleSection() {
    // A pending task captures this; cancelling it keeps the scheduler from calling playNote on a
    // destroyed section.
    cancelPreview();
}

void PitchScaleSection::refresh() {
    m_bound->refresh();
    const bool enabled = m_fields.scale.get().enabled;
    m_scaleRows->setVisible(enabled);
    // A preview needs a sound; while the sound function gives none, the button stays disabled and
    // startPreview returns at once.
    m_preview->setEnabled(m_fields.sound().has_value());
    // Turning the scale off, here or from anywhere else, stops the preview; turning it on does nothing.
    if (m_wasEnabled && !enabled)
        cancelPreview();
    m_wasEnabled = enabled;
}

void PitchScaleSection::startPreview() {
    const std::optional<std::string> sound = m_fields.sound();
    if (!sound)
        return;
    // Without this, the new chain would overwrite m_previewTask and the old chain's token would be
    // lost, so both chains would keep playing.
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
    // Reached either from startPreview after cancelling or from the task that just fired, so the
    // old token is spent. It stays 0 after the last note, which makes isPreviewing false.
    m_previewTask = 0;
    if (index >= notes.size())
        return;
    const int pitch = m_model.sounds().effectivePitch(base, sound, notes[index]);
    const Playback playback = Playback::makeFromSoundWithPitch(sound, volume, static_cast<double>(pitch));
    m_model.player().play(playback.sound, playback.volume, playback.pitch);
    // With 8 pitches, notes sound at 0, 150, … 1050 ms; the call at 1200 ms finds index 8 past the
    // end and only clears the token. The vector and the sound are moved into each task.
    m_previewTask = m_model.scheduler().after(previewStep, [this, notes = std::move(notes), index, base,
                                                            sound = std::move(sound), volume]() mutable {
        playNote(std::move(notes), index + 1, base, std::move(sound), volume);
    });
}

}  // namespace tappino
