/*
 * Implements equality for DeciderSettings, used by its operator==. Sound ids compare by Unicode
 * canonical equivalence, so two spellings that differ only in composition count as the same id.
 * Optional ids must be both absent, or both present and equivalent. Lists and the per-key map
 * compare element by element, in order, and must have equal lengths. All other fields use their
 * own ==.
 */
#include "core/DeciderSettings.h"

#include "core/UnicodeText.h"

#include <algorithm>

namespace tappino {

namespace {

bool sameText(const std::string& a, const std::string& b) {
    return UnicodeText::canonicallyEqual(a, b);
}

// Two absent values are equal and one absent value is unequal. The dereference runs only when both
// are present, because the presence flags match and a is set.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

// The four-iterator std::equal also requires equal lengths. Order matters, so ["a","b"] and
// ["b","a"] are unequal.
bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return sameText(x, y); });
}

// Maps iterate in ascending key-code order, so the codes must match exactly and only the sound ids
// compare canonically.
bool sameKeySounds(const std::map<std::uint16_t, std::string>& a,
                   const std::map<std::uint16_t, std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && sameText(x.second, y.second);
    });
}

}  // namespace

// specialKeys and marginBell compare with their own types' ==, not through sameText.
bool DeciderSettings::isEqual(const DeciderSettings& o) const {
    // Doubles compare as numbers, so a NaN makes the values unequal even to themselves.
    return englishEnabled == o.englishEnabled && playMode == o.playMode &&
           burstIdleSeconds == o.burstIdleSeconds && burstKeyCount == o.burstKeyCount &&
           accentOnSwitch == o.accentOnSwitch && sameText(englishSound, o.englishSound) &&
           englishVolume == o.englishVolume && sameText(accentSound, o.accentSound) &&
           sameText(japaneseSound, o.japaneseSound) && japaneseVolume == o.japaneseVolume &&
           japanesePlayMode == o.japanesePlayMode && specialKeys == o.specialKeys &&
           sameTexts(englishVariants, o.englishVariants) && englishRotation == o.englishRotation &&
           sameTexts(japaneseVariants, o.japaneseVariants) && japaneseRotation == o.japaneseRotation &&
           englishPitch == o.englishPitch && japanesePitch == o.japanesePitch &&
           pitchJitter == o.pitchJitter && englishScale == o.englishScale &&
           japaneseScale == o.japaneseScale && quietAfterSwitchKey == o.quietAfterSwitchKey &&
           quietAfterShiftLetter == o.quietAfterShiftLetter && noticeOutput == o.noticeOutput &&
           lightMenuBar == o.lightMenuBar && lightScreenEdge == o.lightScreenEdge &&
           marginBell == o.marginBell && sameKeySounds(keySounds, o.keySounds) &&
           sameText(keySoundsBase, o.keySoundsBase);
}

}  // namespace tappino
