/*
 * Converts SeriesScope values to and from their stored text, and applies a series to a set of
 * settings. apply starts from a copy of the settings and replaces the series' special-key sounds,
 * keeping each key's scope and pitch. For an allKeys series it gives every character key one
 * sound, then swaps in the bell and rewrites the key map. soundIDs lists every sound a series
 * refers to, without duplicates.
 */
#include "core/SoundSeries.h"

#include "core/Lasting.h"
#include "core/RawValues.h"

#include <algorithm>
#include <array>

namespace tappino {

namespace {

// The index order matches the declaration order of SeriesScope.
constexpr std::array<std::string_view, 2> scopeRaw{"specialKeysOnly", "allKeys"};

// A linear search keeps each id at the position where it first appeared.
void appendOnce(std::vector<std::string>& ids, const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

}  // namespace

const std::vector<SeriesScope>& seriesScopeAllCases() {
    static const std::vector<SeriesScope>& all =
        lasting(std::vector<SeriesScope>{SeriesScope::specialKeysOnly, SeriesScope::allKeys});
    return all;
}

std::string_view seriesScopeRawValue(SeriesScope scope) {
    return scopeRaw[static_cast<std::size_t>(scope)];
}

std::optional<SeriesScope> seriesScopeFromRawValue(std::string_view raw) {
    return enumFromRawValue<SeriesScope>(scopeRaw, raw);
}

DeciderSettings SoundSeries::apply(const DeciderSettings& settings) const {
    DeciderSettings result = settings;

    for (const auto& [key, sound] : specialKeys) {
        const auto existing = settings.specialKeys.find(key);
        const bool hasExisting = existing != settings.specialKeys.end();
        const auto volumeOverride = specialKeyVolumes.find(key);
        // Volume priority: the series' override first, then the key's existing volume, then the
        // default.
        double volume = SpecialKeySound::defaultVolume;
        if (volumeOverride != specialKeyVolumes.end())
            volume = volumeOverride->second;
        else if (hasExisting)
            volume = existing->second.volume;
        // A key new to the settings gets both modes and pitch 0; a key already present keeps its
        // scope and pitch.
        result.specialKeys[key] =
            SpecialKeySound::make(sound, volume, hasExisting ? existing->second.scope : KeyScope::both,
                                  hasExisting ? existing->second.pitch : 0);
    }

    // An allKeys series without a characterSound leaves the character keys as they are.
    const bool setsCharacterKeys = scope == SeriesScope::allKeys && characterSound.has_value();
    if (setsCharacterKeys) {
        result.englishEnabled = true;
        // Both modes play on every key and the variants are dropped, so each character plays
        // characterSound itself.
        result.playMode = PlayMode::always;
        result.japanesePlayMode = PlayMode::always;
        result.englishSound = *characterSound;
        result.accentSound = *characterSound;
        result.japaneseSound = *characterSound;
        result.englishVariants.clear();
        result.japaneseVariants.clear();
    }

    // A series without a bell keeps the settings' bell.
    if (marginBell)
        result.marginBell = marginBell;

    // The key map is always rewritten, so a series without one removes a map an earlier series set.
    if (setsCharacterKeys && !keySounds.empty()) {
        result.keySounds = keySounds;
        // keySoundsBase ties the map to characterSound, so SoundDecider::keySound ignores the map
        // once the English or Japanese sound changes.
        result.keySoundsBase = characterSound;
    } else {
        result.keySounds.clear();
        result.keySoundsBase.reset();
    }
    return result;
}

std::vector<std::string> SoundSeries::soundIDs() const {
    std::vector<std::string> ids;
    if (characterSound)
        ids.push_back(*characterSound);
    // The map is ordered by key, which is the order of the special keys' declaration.
    for (const auto& [key, sound] : specialKeys)
        appendOnce(ids, sound);
    if (marginBell)
        appendOnce(ids, marginBell->sound);
    return ids;
}

}  // namespace tappino
