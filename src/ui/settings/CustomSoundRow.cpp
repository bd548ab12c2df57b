/*
 * Builds the row for one of the user's sounds and keeps it in step with the model. setSound stores
 * a copy of the sound in m_sound, fills the name field, length, accessible descriptions and gain
 * slider, then refreshes the BoundControls whose preview and pitch bindings read m_sound. Each
 * edit goes back through the model's sounds part, keyed by the sound's id: rename when the name is
 * committed, setPitch from the stepper, setGain from commitGain. Until setSound is first called,
 * m_sound is empty and each of these handlers does nothing. The slider holds gain as an integer,
 * gain times gainSteps.
 */
#include "ui/settings/CustomSoundRow.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"
#include "app/labels/SoundsTabLabels.h"
#include "app/model/AppModel.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/NameField.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tappino {

namespace {

// Every user sound is previewed at this fixed volume, not at a volume taken from the settings.
constexpr double previewVolume = 0.6;

// Rounds to the nearest slider unit: 0.25 gives 250, 2.0 gives 2000, 0.6666 gives 667.
int sliderValue(double gain) {
    return static_cast<int>(std::lround(gain * CustomSoundRow::gainSteps));
}

}  // namespace

CustomSoundRow::CustomSoundRow(AppModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_bound(new BoundControls(model, this)),
      m_name(new NameField(this)),
      m_duration(makeLabel(QString(), {TextStyle::secondary}, this)),
      m_preview(m_bound->preview(
          "previewSound",
          [this] {
              // With no sound shown yet, the preview gets a default-constructed Sound.
              if (!m_sound)
                  return PreviewButton::Sound{};
              // The button adds the sound's own pitch.
              return PreviewButton::Sound{m_sound->id(), previewVolume, 0};
          },
          this)),
      m_delete(makeButton(L("削除"), QStringLiteral("deleteSound"), this)),
      m_gain(new QSlider(Qt::Horizontal, this)),
      m_gainText(makeLabel(QString(), {}, this)) {
    setObjectName(QStringLiteral("customSoundRow"));
    m_name->setObjectName(QStringLiteral("soundName"));
    m_duration->setObjectName(QStringLiteral("duration"));
    m_duration->setWordWrap(false);

    auto* column = new QVBoxLayout(this);
    // Only 4 px above and below, so stacked rows stay apart without side indents.
    column->setContentsMargins(0, 4, 0, 4);
    auto* first = new QHBoxLayout;
    first->addWidget(m_name, 1);
    first->addWidget(m_duration);
    first->addWidget(m_preview);
    first->addWidget(m_delete);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    QLabel* gainTitle = makeLabel(L("音量の補正"), {}, this);
    gainTitle->setWordWrap(false);
    second->addWidget(gainTitle);
    m_gain->setObjectName(QStringLiteral("gainSlider"));
    // With gainSteps at 1000 the range is 250 to 2000.
    m_gain->setRange(sliderValue(minimumGain), sliderValue(maximumGain));
    // A page step is 100 units (0.1 of gain) and a single step is 10 units (0.01).
    m_gain->setPageStep(gainSteps / 10);
    m_gain->setSingleStep(gainSteps / 100);
    m_gain->setAccessibleName(gainTitle->text());
    second->addWidget(m_gain, 1);
    m_gainText->setObjectName(QStringLiteral("gainText"));
    m_gainText->setWordWrap(false);
    // The fixed width keeps the slider from changing width as the factor text changes length.
    m_gainText->setFixedWidth(52);
    m_gainText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    second->addWidget(m_gainText);
    column->addLayout(second);

    // Semitones from -12 to 12. The getter shows 0 and the setter does nothing while no sound is
    // set.
    StepperRow* pitch =
        m_bound->stepper("pitchStepper", L("高さ"), -12, 12, 1,
                         Binding<int>{[this] { return m_sound ? m_sound->pitch() : 0; },
                                      [this](const int& value) {
                                          if (m_sound)
                                              m_model.sounds().setPitch(m_sound->id(), value);
                                      }},
                         [](double value) { return semitoneOffsetDisplayName(static_cast<int>(value)); });
    applyTextStyle(pitch->valueLabel(), TextStyle::secondary);
    column->addWidget(pitch);

    m_name->onCommit = [this](const QString& text) {
        if (m_sound)
            m_model.sounds().rename(m_sound->id(), text.toStdString());
    };
    // onDelete gets the stored copy of the sound; without a sound or a handler, the click does
    // nothing.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_sound && onDelete)
            onDelete(*m_sound);
    });
    connect(m_gain, &QSlider::valueChanged, this, [this](int value) {
        // The text follows every move, drag included: a value of 1500 shows the factor 1.5.
        m_gainText->setText(gainFactorText(static_cast<double>(value) / gainSteps));
        // Keys and the wheel move it without a drag: stored at once. A drag is stored on release.
        if (!m_gain->isSliderDown())
            commitGain();
    });
    // Stores the value a drag ended on, which valueChanged skipped while the slider was down.
    connect(m_gain, &QSlider::sliderReleased, this, &CustomSoundRow::commitGain);
}

void CustomSoundRow::setSound(const CustomSound& sound) {
    // Must be worked out before m_sound is overwritten on the next line.
    const bool sameSound = m_sound && m_sound->id() == sound.id();
    m_sound = sound;
    const QString name = QString::fromStdString(sound.name());
    // The second argument is true only when the row now shows another sound.
    m_name->showName(name, !sameSound);
    // Gives each control the sound's name, so a screen reader can tell the rows' identical buttons
    // apart.
    for (QWidget* control :
         {static_cast<QWidget*>(m_preview), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_gain)})
        control->setAccessibleDescription(name);
    m_duration->setText(secondsText(sound.duration()));
    // The slider keeps its own value while it shows the same sound.
    if (!sameSound)
        showGain(sound.gain());
    // Lets the preview and the pitch stepper read the new m_sound.
    m_bound->refresh();
}

void CustomSoundRow::showGain(double gain) {
    // Without the blocker, valueChanged would run commitGain and write the rounded slider value
    // back to the model.
    const QSignalBlocker blocker(m_gain);
    m_gain->setValue(sliderValue(gain));
    m_gainText->setText(gainFactorText(gain));
}

void CustomSoundRow::commitGain() {
    if (!m_sound)
        return;
    // Slider units back to gain: 1235 is stored as 1.235.
    m_model.sounds().setGain(m_sound->id(), static_cast<double>(m_gain->value()) / gainSteps);
}

}  // namespace tappino
