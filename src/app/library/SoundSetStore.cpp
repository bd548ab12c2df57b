/*
 * Keeps the user's sound sets in memory and writes them as one JSON array to Defaults after each
 * change. At construction the stored text is read leniently: bad records, repeated ids and ids of
 * built-in sets are dropped, names are normalised and settings repaired. When that read left
 * anything out, a backup is kept at the next save. Only user sets can be renamed or removed, while
 * find also looks among the built-in sets.
 */
#include "app/library/SoundSetStore.h"

#include "app/platform/Defaults.h"
#include "core/BuiltInSoundSets.h"
#include "core/Json.h"
#include "core/Lasting.h"
#include "core/SystemRandomSource.h"
#include "core/UnicodeText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <set>

namespace tappino {

namespace {

// One stored record: "id", "name" and "settings" are all required.
std::optional<SoundSet> readStored(const nlohmann::json& element) {
    // Returns nothing when the element is not an object, when any of the three keys is missing,
    // when id or name is not a string, when id is not a valid uuid, or when settings does not
    // decode. The shape of settings is left for makeFromDecoder to check.
    if (!element.is_object())
        return std::nullopt;
    const auto id = element.find("id");
    const auto name = element.find("name");
    const auto settings = element.find("settings");
    if (id == element.end() || name == element.end() || settings == element.end())
        return std::nullopt;
    if (!id->is_string() || !name->is_string())
        return std::nullopt;
    const auto uuid = Uuid::parse(id->get<std::string>());
    if (!uuid)
        return std::nullopt;
    auto decoded = DeciderSettings::makeFromDecoder(*settings);
    if (!decoded)
        return std::nullopt;
    return SoundSet::make(*uuid, name->get<std::string>(), std::move(*decoded), false);
}

}  // namespace

// m_trimmed is declared before m_userSets, so it is already built when loadUserSets writes through
// &m_trimmed; with the order reversed, its default initialisation would wipe those counts.
SoundSetStore::SoundSetStore(Defaults& defaults)
    : m_defaults(defaults), m_userSets(loadUserSets(defaults.data(defaultsKey), &m_trimmed)) {
    // The stored sets hold more than the start took: the file is kept as it was before they go,
    // at the first write of the store (which fails rather than write without that copy).
    if (m_trimmed.droppedRecords > 0 || m_trimmed.shortenedNames > 0)
        m_defaults.keepBackupAtNextSave();
}

const std::string& SoundSetStore::defaultSetName() {
    static const std::string& text =
        lasting<std::string>(QCoreApplication::translate("SoundSetStore", "自分のセット").toStdString());
    return text;
}

// Returns nothing for a blank name; otherwise the name is trimmed, cut to maxNameCharacters
// characters and trimmed again.
std::optional<std::string> SoundSetStore::normalizedName(std::string_view text) {
    const std::string trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty())
        return std::nullopt;
    // A cut that lands on white space would leave it at the end, to be trimmed at the next load.
    return UnicodeText::trimmed(UnicodeText::prefixCharacters(trimmed, maxNameCharacters));
}

std::vector<SoundSet> SoundSetStore::loadUserSets(const std::optional<std::string>& stored,
                                                  Trimmed* trimmed) {
    std::vector<SoundSet> sets;
    if (!stored)
        return sets;
    const auto json = parseJson(*stored);
    if (!json || !json->is_array())
        return sets;
    std::set<std::string> seen;
    // Seeding the set with the built-in ids means a stored record that reuses one is dropped as a
    // repeat. Ids are compared in their upper-case form, the same form save writes.
    for (const auto& builtIn : BuiltInSoundSets::all())
        seen.insert(builtIn.id().upperText());
    std::size_t dropped = 0;
    std::size_t shortened = 0;
    for (const auto& element : *json) {
        // The limit counts kept sets, not elements read; for example, 1005 good records keep 1000
        // and drop 5, and any bad records also count as dropped.
        if (sets.size() >= maxRecords) {
            ++dropped;
            continue;
        }
        auto set = readStored(element);
        if (!set || !seen.insert(set->id().upperText()).second) {
            ++dropped;
            continue;
        }
        const auto name = normalizedName(set->name());
        // A blank name gives nullopt here and is not counted as shortened, even though the default
        // name replaces it.
        shortened += name && *name != UnicodeText::trimmed(set->name()) ? 1U : 0U;
        set->setName(name.value_or(defaultSetName()));
        // Stored settings are normalised on load, whereas add keeps settings exactly as given.
        set->setSettings(set->settings().normalized());
        sets.push_back(std::move(*set));
    }
    if (dropped > 0)
        std::fprintf(stderr, "Tappino: %zu saved sets were dropped (unreadable, repeated or over %zu)\n",
                     dropped, maxRecords);
    if (trimmed)
        *trimmed = {dropped, shortened};
    return sets;
}

// The new set is kept in memory even when save fails, because save's result is ignored here.
SoundSet SoundSetStore::add(std::string_view name, const DeciderSettings& settings) {
    SystemRandomSource random;
    SoundSet set = SoundSet::make(Uuid::random(random), normalizedName(name).value_or(defaultSetName()),
                                  settings, false);
    m_userSets.push_back(set);
    save();
    return set;
}

std::optional<SoundSet> SoundSetStore::find(const Uuid& id) const {
    // Built-in sets are searched first; loadUserSets already drops user records that reuse a
    // built-in id.
    for (const auto& set : BuiltInSoundSets::all()) {
        if (set.id() == id)
            return set;
    }
    for (const auto& set : m_userSets) {
        if (set.id() == id)
            return set;
    }
    return std::nullopt;
}

// A blank name or an id that is not among the user's sets leaves everything unchanged and writes
// nothing.
void SoundSetStore::rename(const Uuid& id, std::string_view name) {
    const auto normalized = normalizedName(name);
    if (!normalized)
        return;
    const auto it =
        std::find_if(m_userSets.begin(), m_userSets.end(), [&](const SoundSet& s) { return s.id() == id; });
    if (it == m_userSets.end())
        return;
    it->setName(*normalized);
    save();
}

void SoundSetStore::remove(const Uuid& id) {
    const auto it =
        std::find_if(m_userSets.begin(), m_userSets.end(), [&](const SoundSet& s) { return s.id() == id; });
    if (it == m_userSets.end())
        return;
    m_userSets.erase(it);
    save();
}

// Ids are written in upper-case form, matching how loadUserSets compares them. Nothing is written
// when any set's settings fail to encode.
bool SoundSetStore::save() {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& set : m_userSets) {
        auto settings = set.settings().encode();
        if (!settings)
            return false;  // a value JSON cannot hold: keep what was stored
        nlohmann::ordered_json record;
        record["id"] = set.id().upperText();
        record["name"] = set.name();
        record["settings"] = std::move(*settings);
        array.push_back(std::move(record));
    }
    return m_defaults.setData(defaultsKey, dumpJson(array));
}

}  // namespace tappino
