/*
 * Builds, repairs and derives DeciderSettings values, and every method here works on a copy and
 * leaves the receiver unchanged. make clamps only the two pitches, while normalized clamps every
 * numeric range and drops an incomplete per-key sound map. resolved checks each sound reference
 * against a set of available ids: it falls back to the default ids for the two required sounds and
 * drops optional or listed references. defaults() is built once and supplies those fallback ids.
 * warnings reports clashing English and Japanese choices, and the last two methods return presets
 * or merged copies.
 */
#include "core/DeciderSettings.h"

#include "core/Lasting.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace tappino {

namespace {

// std::clamp passes a NaN through unchanged because every comparison with it is false, so NaN is
// tested first. Examples: (1.7, 0, 1, 0.6) gives 1.0, NaN gives 0.6, and minus infinity gives 0.
double clampOr(double value, double lo, double hi, double fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}

// For example, 15 becomes 12 and -20 becomes -12.
int clampPitch(int pitch) {
    return std::clamp(pitch, DeciderSettings::pitchMin, DeciderSettings::pitchMax);
}

}  // namespace

DeciderSettings DeciderSettings::make(
    bool englishEnabled, PlayMode playMode, double burstIdleSeconds, int burstKeyCount, bool accentOnSwitch,
    std::string englishSound, double englishVolume, std::string accentSound,
    std::optional<std::string> japaneseSound, double japaneseVolume, PlayMode japanesePlayMode,
    std::map<SpecialKey, SpecialKeySound> specialKeys, std::vector<std::string> englishVariants,
    Rotation englishRotation, std::vector<std::string> japaneseVariants, Rotation japaneseRotation,
    int englishPitch, int japanesePitch, bool pitchJitter, ScaleSettings englishScale,
    ScaleSettings japaneseScale, bool quietAfterSwitchKey, bool quietAfterShiftLetter,
    NoticeOutput noticeOutput, bool lightMenuBar, bool lightScreenEdge, std::optional<MarginBell> marginBell,
    std::map<std::uint16_t, std::string> keySounds, std::optional<std::string> keySoundsBase) {
    // This is aggregate initialisation, so the arguments must follow the declaration order of the
    // fields in the header. Adding or reordering a field means changing this list as well.
    return DeciderSettings{englishEnabled,
                           playMode,
                           burstIdleSeconds,
                           burstKeyCount,
                           accentOnSwitch,
                           std::move(englishSound),
                           englishVolume,
                           std::move(accentSound),
                           std::move(japaneseSound),
                           japaneseVolume,
                           japanesePlayMode,
                           std::move(specialKeys),
                           std::move(englishVariants),
                           englishRotation,
                           std::move(japaneseVariants),
                           japaneseRotation,
                           clampPitch(englishPitch),
                           clampPitch(japanesePitch),
                           pitchJitter,
                           englishScale,
                           japaneseScale,
                           quietAfterSwitchKey,
                           quietAfterShiftLetter,
                           noticeOutput,
                           lightMenuBar,
                           lightScreenEdge,
                           std::move(marginBell),
                           std::move(keySounds),
                           std::move(keySoundsBase)};
}

// The function-local static is initialised once, on the first call, and every later call returns
// the same reference.
const DeciderSettings& DeciderSettings::defaults() {
    static const DeciderSettings& value = lasting(DeciderSettings{});
    return value;
}

// The NaN fallbacks equal the member defaults (2.0, 0.6, 0.4). Every result is already inside its
// range, so running it twice gives the same value.
DeciderSettings DeciderSettings::normalized() const {
    DeciderSettings s = *this;
    // For example, 0.5 becomes 1.0, 30 becomes 10.0 and NaN becomes 2.0.
    s.burstIdleSeconds = clampOr(burstIdleSeconds, burstIdleSecondsMin, burstIdleSecondsMax, 2.0);
    // For example, 0 becomes 1 and 50 becomes 20.
    s.burstKeyCount = std::clamp(burstKeyCount, burstKeyCountMin, burstKeyCountMax);
    s.englishVolume = clampOr(englishVolume, 0.0, 1.0, 0.6);
    s.japaneseVolume = clampOr(japaneseVolume, 0.0, 1.0, 0.4);
    // Each special-key entry gets the same NaN-safe volume clamp and its own pitch range.
    for (auto& [key, entry] : s.specialKeys) {
        entry.volume = clampOr(entry.volume, 0.0, 1.0, SpecialKeySound::defaultVolume);
        entry.pitch = std::clamp(entry.pitch, SpecialKeySound::pitchMin, SpecialKeySound::pitchMax);
    }
    s.englishPitch = clampPitch(englishPitch);
    s.japanesePitch = clampPitch(japanesePitch);
    s.englishScale = englishScale.clamped();
    s.japaneseScale = japaneseScale.clamped();
    // The bell is rebuilt through MarginBell::make, so whatever rules that factory applies also
    // hold for a stored bell.
    if (s.marginBell)
        s.marginBell = MarginBell::make(s.marginBell->sound, s.marginBell->afterCharacters);
    // The per-key map and its base are kept only together: a map without a base, or a base with an
    // empty map, drops both. Encoding and decoding apply the same pairing.
    if (s.keySounds.empty() || !s.keySoundsBase) {
        s.keySounds.clear();
        s.keySoundsBase.reset();
    }
    return s;
}

// The two required sound strings fall back to the default ids, and those fallback ids are not
// themselves checked against the set. The optional sound, the variant lists, special keys, the
// bell and per-key entries are dropped instead.
DeciderSettings DeciderSettings::resolved(const std::set<std::string>& available) const {
    auto has = [&available](const std::string& id) { return available.count(id) != 0; };
    DeciderSettings s = *this;
    if (!has(s.englishSound))
        s.englishSound = defaults().englishSound;
    if (!has(s.accentSound))
        s.accentSound = defaults().accentSound;
    if (s.japaneseSound && !has(*s.japaneseSound))
        s.japaneseSound.reset();
    auto keepAvailable = [&has](std::vector<std::string>& ids) {
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&has](const std::string& id) { return !has(id); }),
                  ids.end());
    };
    keepAvailable(s.englishVariants);
    keepAvailable(s.japaneseVariants);
    // A special key whose sound is unavailable loses its whole entry, including its volume and
    // pitch.
    std::erase_if(s.specialKeys, [&has](const auto& entry) { return !has(entry.second.sound); });
    if (s.marginBell && !has(s.marginBell->sound))
        s.marginBell.reset();
    std::erase_if(s.keySounds, [&has](const auto& entry) { return !has(entry.second); });
    // This runs after the per-key filter, so a map that the filter has emptied also drops its
    // base. For example, {36: "x"} with "x" unavailable ends with neither a map nor a base.
    if (s.keySoundsBase && (!has(*s.keySoundsBase) || s.keySounds.empty())) {
        s.keySounds.clear();
        s.keySoundsBase.reset();
    }
    return s;
}

// The first check uses canonical equivalence, so two differently composed forms of the same id
// still warn. The scale warning compares only the kind and the tonic, and only when both scales
// are enabled. The sound warning always comes before the scale warning.
std::vector<SettingsWarning> DeciderSettings::warnings() const {
    std::vector<SettingsWarning> result;
    if (japaneseSound && UnicodeText::canonicallyEqual(*japaneseSound, englishSound))
        result.push_back(SettingsWarning::sameSoundForEnglishAndJapanese);
    if (englishScale.enabled && japaneseScale.enabled && englishScale.kind == japaneseScale.kind &&
        englishScale.tonic == japaneseScale.tonic)
        result.push_back(SettingsWarning::sameScaleForEnglishAndJapanese);
    return result;
}

// Only these five fields come from other; every sound, volume and pitch field stays as in this
// value.
DeciderSettings DeciderSettings::adoptingGlobalPreferences(const DeciderSettings& other) const {
    DeciderSettings s = *this;
    s.quietAfterSwitchKey = other.quietAfterSwitchKey;
    s.quietAfterShiftLetter = other.quietAfterShiftLetter;
    s.noticeOutput = other.noticeOutput;
    s.lightMenuBar = other.lightMenuBar;
    s.lightScreenEdge = other.lightScreenEdge;
    return s;
}

// Volumes, pitches, variants, scales and the bell are left as they are; only the sounds and play
// modes listed here change.
DeciderSettings DeciderSettings::asmrVariant() const {
    DeciderSettings s = *this;
    s.englishEnabled = true;
    s.playMode = PlayMode::always;
    s.englishSound = "thock";
    s.japaneseSound = "thock";
    s.japanesePlayMode = PlayMode::always;
    // An existing entry keeps its volume, scope and pitch; only its sound changes.
    auto setSound = [&s](SpecialKey key, const char* sound) {
        // A key without an entry gets a new one at the default volume, for both scopes, with pitch
        // 0.
        auto it = s.specialKeys.find(key);
        if (it != s.specialKeys.end())
            it->second.sound = sound;
        else
            s.specialKeys.emplace(
                key, SpecialKeySound::make(sound, SpecialKeySound::defaultVolume, KeyScope::both, 0));
    };
    setSound(SpecialKey::returnKey, "enterThunk");
    setSound(SpecialKey::space, "spaceThock");
    return s;
}

}  // namespace tappino
