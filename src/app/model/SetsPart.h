#pragma once

#include "app/library/SoundSetStore.h"
#include "core/SoundSet.h"
#include "core/Uuid.h"

#include <QObject>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

class AppModel;

// The sound sets, built-in and the user's, and which one is current. Owns the set store: every change
// of a set is written here and published at once. Applying or saving a set remembers it as the current
// one. Main thread.
class SetsPart final : public QObject {
    Q_OBJECT

  public:
    // Where the set applied or saved last is kept in the defaults.
    static constexpr std::string_view lastAppliedKey = "lastAppliedSetID";

    SetsPart(AppModel& model, Defaults& defaults);

    // Built-in sets first, then the user's.
    const std::vector<SoundSet>& list() const { return m_sets; }
    const std::optional<Uuid>& lastAppliedID() const { return m_lastAppliedID; }
    bool isActive(const Uuid& id) const;

    SoundSet saveCurrent(const std::string& name);
    void apply(const Uuid& id);
    // Trimmed; a blank name keeps the old one.
    void rename(const Uuid& id, std::string_view name);
    void remove(const Uuid& id);
    // What the start left out of the stored sets and how many names it shortened.
    const SoundSetStore::Trimmed& trimmedOnLoad() const { return m_store.trimmed(); }

  signals:
    void changed();

  private:
    friend class AppModel;
    friend class ImportsPart;
    friend class AppModelTestAccess;

    void load();
    // An imported set joins the user's under a fresh id.
    SoundSet addImported(const SoundSet& set);
    // Publishes the stored sets again after the store changed.
    void reload();
    void remember(const Uuid& id);
    // The set's settings as applying it now would give them, before normalizing.
    DeciderSettings settingsForApplying(const SoundSet& set) const;
    std::optional<Uuid> findActive() const;
    // The settings, the sets or the sounds changed: the current set is worked out again when asked.
    void markActiveStale() { m_activeStale = true; }

    AppModel& m_model;
    Defaults& m_defaults;
    SoundSetStore m_store;
    std::vector<SoundSet> m_sets;
    std::optional<Uuid> m_lastAppliedID;
    mutable std::optional<Uuid> m_activeID;
    mutable bool m_activeStale = true;
};

}  // namespace tappino
