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

DeciderSettings AppModel::settingsForApplying(const SoundSet& set) const {
    DeciderSettings settings =
        set.settings().resolved(CustomSound::knownSoundIDs(m_soundStore.library.sounds));
    keepPreferences(settings, m_settings);
    return settings;
}

SoundSet AppModel::saveCurrentSettingsAsSet(const std::string& name) {
    SoundSet set = m_setStore.add(name, m_settings);
    reloadSoundSets();
    rememberAppliedSet(set.id());
    return set;
}

void AppModel::applySet(const Uuid& id) {
    const auto set = m_setStore.find(id);
    if (!set)
        return;
    setSettings(settingsForApplying(*set));
    rememberAppliedSet(id);
}

// At most one set shows as current: among the sets equal to the settings, the one applied or saved
// last, else the first in list order. Worked out once per change, not per question: the menu and the
// sets tab ask for every set.
bool AppModel::isActiveSet(const Uuid& id) const {
    if (m_activeSetDirty) {
        m_activeSetID = findActiveSet();
        m_activeSetDirty = false;
    }
    return m_activeSetID == id;
}

std::optional<Uuid> AppModel::findActiveSet() const {
    const auto known = CustomSound::knownSoundIDs(m_soundStore.library.sounds);
    std::optional<Uuid> first;
    for (const SoundSet& set : m_soundSets) {
        DeciderSettings settings = set.settings().resolved(known);
        keepPreferences(settings, m_settings);
        if (!(settings.normalized() == m_settings))
            continue;
        if (m_lastAppliedSetID && set.id() == *m_lastAppliedSetID)
            return set.id();
        if (!first)
            first = set.id();
    }
    return first;
}

void AppModel::rememberAppliedSet(const Uuid& id) {
    m_services.defaults.setString(lastAppliedSetIDKey, id.upperText());
    if (m_lastAppliedSetID == id)
        return;
    m_lastAppliedSetID = id;
    announce(Change::sets);
}

void AppModel::reloadSoundSets() {
    std::vector<SoundSet> sets = BuiltInSoundSets::all();
    sets.insert(sets.end(), m_setStore.userSets().begin(), m_setStore.userSets().end());
    if (sets == m_soundSets)
        return;
    m_soundSets = std::move(sets);
    announce(Change::sets);
}

std::optional<SoundSetExportFailure> AppModel::exportSet(const Uuid& id, const std::string& destination) {
    const auto set = m_setStore.find(id);
    if (!set)
        return SoundSetExportError::setNotFound();
    return SoundSetArchive::exportSet(*set, m_soundStore, destination);
}

}  // namespace tappino
