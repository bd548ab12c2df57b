#include "app/model/AppModel.h"

#include <algorithm>

namespace tappino {

// A rename changes no sound: the player and the engine keep what they have.
void AppModel::renameCustomSound(const std::string& id, const std::string& name) {
    m_soundStore.library.rename(id, name);
    m_soundStore.save();
    if (m_customSounds == m_soundStore.library.sounds)
        return;
    m_customSounds = m_soundStore.library.sounds;
    announce(Change::customSounds);
}

void AppModel::setCustomSoundGain(const std::string& id, double gain) {
    m_soundStore.library.setGain(id, gain);
    m_soundStore.save();
    reloadCustomSounds();
}

void AppModel::setCustomSoundPitch(const std::string& id, int pitch) {
    m_soundStore.library.setPitch(id, std::clamp(pitch, -12, 12));
    m_soundStore.save();
    reloadCustomSounds();
}

}  // namespace tappino
