/*
 * Reads the tab's sound through the source function at each call, so the button never keeps a
 * copy. refresh enables it only while a sound is set, and play turns the sound into a playback at
 * the effective pitch and hands it to the model's player.
 */
#include "ui/widgets/PreviewButton.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "core/Playback.h"

namespace tappino {

PreviewButton::PreviewButton(AppModel& model, std::function<Sound()> source, QWidget* parent)
    : QPushButton(L("試聴"), parent), m_model(model), m_source(std::move(source)) {
    setAccessibleName(text());
    connect(this, &QPushButton::clicked, this, &PreviewButton::play);
    refresh();
}

void PreviewButton::refresh() {
    setEnabled(m_source().sound.has_value());
}

void PreviewButton::play() {
    const Sound what = m_source();
    // A click that comes before the next refresh, after the sound was cleared, does nothing.
    if (!what.sound)
        return;
    const Playback playback = Playback::makeFromSoundWithPitch(
        *what.sound, what.volume,
        static_cast<double>(m_model.sounds().effectivePitch(what.pitch, *what.sound, 0)));
    m_model.player().play(playback.sound, playback.volume, playback.pitch);
}

}  // namespace tappino
