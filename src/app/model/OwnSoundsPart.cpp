/*
 * Keeps the user's own sounds in the owned store and its published copy `m_sounds`. Each edit is
 * written to the store and saved. `reload` then compares the copy with the store's library,
 * announces only a real change, and always sends the file paths to the player and the pitches
 * through the model. Removing a sound also resolves the settings against the ids left. Start-up
 * cleanup may set a timer, one at a time, that removes unlisted sound files once their grace
 * period has passed and sets itself again while more are due.
 */
#include "app/model/OwnSoundsPart.h"

#include "app/library/SoundSetArchive.h"
#include "app/library/StoreCleanup.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace tappino {

// `m_store` is declared before `m_sounds`, so its library is ready to be copied here.
OwnSoundsPart::OwnSoundsPart(AppModel& model, Defaults& defaults, const std::optional<std::string>& folder)
    : m_model(model), m_store(defaults, folder), m_sounds(m_store.library.sounds) {}

// A rename changes no sound: the player and the engine keep what they have.
void OwnSoundsPart::rename(const std::string& id, const std::string& name) {
    m_store.library.rename(id, name);
    m_store.save();
    // When the rename leaves the list equal, nothing is announced.
    if (m_sounds == m_store.library.sounds)
        return;
    m_sounds = m_store.library.sounds;
    m_model.announce(AppModel::Change::customSounds);
}

void OwnSoundsPart::setGain(const std::string& id, double gain) {
    m_store.library.setGain(id, gain);
    m_store.save();
    reload();
}

void OwnSoundsPart::setPitch(const std::string& id, int pitch) {
    // Out-of-range steps are clamped before they are stored, so 20 becomes 12.
    m_store.library.setPitch(id, std::clamp(pitch, -12, 12));
    m_store.save();
    reload();
}

void OwnSoundsPart::remove(const std::string& id) {
    m_store.remove(id);
    reload();
    SettingsPart& settings = m_model.m_settings;
    // Settings that named the removed id are resolved to sounds that still exist; `set` does
    // nothing when that changes no value.
    settings.set(settings.current().resolved(knownIDs()));
}

int OwnSoundsPart::effectivePitch(int base, const std::string& sound, int step) const {
    int own = 0;
    const auto it =
        std::find_if(m_sounds.begin(), m_sounds.end(), [&](const CustomSound& s) { return s.id() == sound; });
    if (it != m_sounds.end())
        own = it->pitch();
    // Example: base 10, own pitch 12 and step 5 make 27, which is clamped to 24.
    return std::clamp(base + own + step, -24, 24);
}

void OwnSoundsPart::clearInterruptedWork() {
    const Scheduler& scheduler = m_model.m_services.scheduler;
    // Passes on the earliest time an unlisted sound file still in its grace period falls due, if
    // there is one.
    clearUnlistedSoundFilesLater(
        StoreCleanup::run(m_store, m_store.readCleanly(), scheduler.wallNow()).nextSoundFileDue);
}

// A restart soon after a kill finds the killed run's files still young; they go once their grace
// period has passed, not at some later start.
void OwnSoundsPart::clearUnlistedSoundFilesLater(std::optional<std::chrono::seconds> due) {
    // When nothing is due or a timer is already waiting, no second timer starts.
    if (!due || m_unlistedCleanupPending)
        return;
    m_unlistedCleanupPending = true;
    const QPointer<OwnSoundsPart> self(this);
    // The extra second makes sure that the files are past their grace period when the timer fires.
    m_model.m_services.scheduler.after(*due + std::chrono::seconds(1), [self] {
        // The part may be gone by the time the timer fires; then the callback does nothing.
        OwnSoundsPart* const part = self.data();
        if (!part)
            return;
        part->m_unlistedCleanupPending = false;
        // The flag is already cleared, so when the store is not read cleanly no new timer is set
        // until a later call starts one.
        if (!part->m_store.readCleanly())
            return;
        const auto counts = StoreCleanup::removeUnlistedSoundFiles(
            part->m_store, part->m_model.m_services.scheduler.wallNow());
        if (counts.soundFiles > 0)
            std::fprintf(stderr, "Tappino: cleared %d unlisted sound files left by an interrupted run\n",
                         counts.soundFiles);
        // Files still young at this point get a timer of their own.
        part->clearUnlistedSoundFilesLater(counts.nextSoundFileDue);
    });
}

void OwnSoundsPart::reload() {
    if (!(m_sounds == m_store.library.sounds)) {
        m_sounds = m_store.library.sounds;
        m_model.announce(AppModel::Change::customSounds);
    }
    // Runs even when the list is unchanged, so the player and the road always get the store's
    // files and pitches.
    updatePlayer();
    m_model.syncCustomSoundPitches();
}

void OwnSoundsPart::updatePlayer() {
    std::vector<std::pair<CustomSound, std::string>> files;
    for (const CustomSound& sound : m_store.library.sounds) {
        // A sound with no file path is left out of the player's list.
        if (auto path = m_store.fileURL(sound))
            files.emplace_back(sound, std::move(*path));
    }
    m_model.m_player.updateCustomSounds(files);
}

void OwnSoundsPart::updateSoundsInUse() {
    const std::vector<std::string> named = SoundSetArchive::referencedSoundIDs(m_model.m_settings.current());
    std::set<std::string> inUse(named.begin(), named.end());
    // The first call always goes through, since no set is held yet.
    if (m_soundsInUse && *m_soundsInUse == inUse)
        return;
    m_soundsInUse = inUse;
    m_model.m_player.useCustomSounds(inUse);
}

std::set<std::string> OwnSoundsPart::knownIDs() const {
    return CustomSound::knownSoundIDs(m_store.library.sounds);
}

std::shared_ptr<const SoundDecider::SoundPitches> OwnSoundsPart::pitches() const {
    // A new map of sound id to pitch on each call, shared by the road.
    auto pitches = std::make_shared<SoundDecider::SoundPitches>();
    for (const CustomSound& sound : m_store.library.sounds)
        (*pitches)[sound.id()] = sound.pitch();
    return pitches;
}

}  // namespace tappino
