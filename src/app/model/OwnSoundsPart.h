#pragma once

#include "app/library/CustomSoundStore.h"
#include "core/CustomSound.h"
#include "core/SoundDecider.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tappino {

class AppModel;

// The user's own sounds. Owns the custom-sound store: each edit is saved at once, published, and
// handed to the player and the key road when it changes what they play. Main thread.
class OwnSoundsPart final : public QObject {
    Q_OBJECT

  public:
    OwnSoundsPart(AppModel& model, Defaults& defaults, const std::optional<std::string>& folder);

    const std::vector<CustomSound>& list() const { return m_sounds; }
    // Trimmed; a blank name keeps the old one. Only publishes the list: the sound does not change.
    void rename(const std::string& id, const std::string& name);
    void setGain(const std::string& id, double gain);
    // Within -12...12.
    void setPitch(const std::string& id, int pitch);
    // Settings that named the sound fall back to a built-in one.
    void remove(const std::string& id);
    // The pitch a preview plays: base, the custom sound's own pitch and the step, within -24...24.
    int effectivePitch(int base, const std::string& sound, int step) const;
    // What an interrupted run left in the store's folder: unlisted sound files, work folders,
    // temporary files. Run once at start-up; unlisted sound files still in their grace period then
    // go once it has passed, while the program runs.
    void clearInterruptedWork();
    // What the start left out of the stored records (repeated, unreadable or over the limit) and how
    // many names it shortened; the user is told once.
    std::size_t droppedOnLoad() const { return m_store.droppedRecords(); }
    std::size_t shortenedOnLoad() const { return m_store.shortenedNames(); }

  signals:
    void changed();

  private:
    friend class AppModel;
    friend class SetsPart;
    friend class SettingsPart;
    friend class ImportsPart;
    friend class AppModelTestAccess;

    // Publishes the store's library again and hands its files and pitches to the player and the road.
    void reload();
    void updatePlayer();
    void clearUnlistedSoundFilesLater(std::optional<std::chrono::seconds> due);
    // Tells the player which sounds the settings name, when that changed.
    void updateSoundsInUse();
    std::set<std::string> knownIDs() const;
    std::shared_ptr<const SoundDecider::SoundPitches> pitches() const;

    AppModel& m_model;
    CustomSoundStore m_store;
    bool m_unlistedCleanupPending = false;
    std::vector<CustomSound> m_sounds;
    std::optional<std::set<std::string>> m_soundsInUse;
};

}  // namespace tappino
