#include "ui/widgets/PreviewButton.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "core/Playback.h"

#include <algorithm>

namespace tappino {

namespace {

// The base pitch plus a custom sound's own pitch, within what the player can play.
int previewPitch(const AppModel& model, int base, const std::string& sound) {
    const auto& customs = model.customSounds();
    const auto custom =
        std::find_if(customs.begin(), customs.end(), [&](const CustomSound& c) { return c.id() == sound; });
    const int own = custom == customs.end() ? 0 : custom->pitch();
    return std::clamp(base + own, -24, 24);
}

}  // namespace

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
    if (!what.sound)
        return;
    const Playback playback = Playback::makeFromSoundWithPitch(
        *what.sound, what.volume, static_cast<double>(previewPitch(m_model, what.pitch, *what.sound)));
    m_model.player().play(playback.sound, playback.volume, playback.pitch);
}

}  // namespace tappino
