#include "app/model/SetsPart.h"

#include "app/model/AppModel.h"
#include "app/platform/Defaults.h"
#include "core/BuiltInSoundSets.h"

namespace tappino {

namespace {

// Preferences about how the program notices things, not about its sounds: a set leaves them alone.
void keepPreferences(DeciderSettings& target, const DeciderSettings& current) {
    target.quietAfterSwitchKey = current.quietAfterSwitchKey;
    target.quietAfterShiftLetter = current.quietAfterShiftLetter;
    target.noticeOutput = current.noticeOutput;
    target.lightMenuBar = current.lightMenuBar;
    target.lightScreenEdge = current.lightScreenEdge;
}

}  // namespace

SetsPart::SetsPart(AppModel& model, Defaults& defaults)
    : m_model(model), m_defaults(defaults), m_store(defaults) {}

void SetsPart::load() {
    m_sets = BuiltInSoundSets::all();
    m_sets.insert(m_sets.end(), m_store.userSets().begin(), m_store.userSets().end());
    if (const auto stored = m_defaults.string(lastAppliedKey))
        m_lastAppliedID = Uuid::parse(*stored);
}

DeciderSettings SetsPart::settingsForApplying(const SoundSet& set) const {
    DeciderSettings settings = set.settings().resolved(m_model.m_sounds.knownIDs());
    keepPreferences(settings, m_model.m_settings.current());
    return settings;
}

SoundSet SetsPart::saveCurrent(const std::string& name) {
    SoundSet set = m_store.add(name, m_model.m_settings.current());
    reload();
    remember(set.id());
    return set;
}

void SetsPart::apply(const Uuid& id) {
    const auto set = m_store.find(id);
    if (!set)
        return;
    m_model.m_settings.set(settingsForApplying(*set));
    remember(id);
}

SoundSet SetsPart::addImported(const SoundSet& set) {
    SoundSet added = m_store.add(set.name(), set.settings());
    reload();
    return added;
}

void SetsPart::rename(const Uuid& id, std::string_view name) {
    m_store.rename(id, name);
    reload();
}

void SetsPart::remove(const Uuid& id) {
    m_store.remove(id);
    reload();
}

// At most one set shows as current: among the sets equal to the settings, the one applied or saved
// last, else the first in list order. Worked out once per change, not per question: the menu and the
// sets tab ask for every set.
bool SetsPart::isActive(const Uuid& id) const {
    if (m_activeStale) {
        m_activeID = findActive();
        m_activeStale = false;
    }
    return m_activeID == id;
}

std::optional<Uuid> SetsPart::findActive() const {
    const auto known = m_model.m_sounds.knownIDs();
    const DeciderSettings& current = m_model.m_settings.current();
    std::optional<Uuid> first;
    for (const SoundSet& set : m_sets) {
        DeciderSettings settings = set.settings().resolved(known);
        keepPreferences(settings, current);
        if (!(settings.normalized() == current))
            continue;
        if (m_lastAppliedID && set.id() == *m_lastAppliedID)
            return set.id();
        if (!first)
            first = set.id();
    }
    return first;
}

void SetsPart::remember(const Uuid& id) {
    m_defaults.setString(lastAppliedKey, id.upperText());
    if (m_lastAppliedID == id)
        return;
    m_lastAppliedID = id;
    m_model.announce(AppModel::Change::sets);
}

void SetsPart::reload() {
    std::vector<SoundSet> sets = BuiltInSoundSets::all();
    sets.insert(sets.end(), m_store.userSets().begin(), m_store.userSets().end());
    if (sets == m_sets)
        return;
    m_sets = std::move(sets);
    m_model.announce(AppModel::Change::sets);
}

}  // namespace tappino
