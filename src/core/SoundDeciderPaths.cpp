// The character paths of the decision engine: Japanese, English, and the variant step they share.
#include "core/SoundDecider.h"

#include <algorithm>
#include <climits>

namespace tappino {

namespace {

double limitedPitch(double semitones) {
    return std::clamp(semitones, -24.0, 24.0);
}

}  // namespace

// A sound with no entry in the pitch map has offset 0.
int SoundDecider::offsetOf(const std::string& sound) const {
    const auto entry = m_soundPitches.find(sound);
    return entry == m_soundPitches.end() ? 0 : entry->second;
}

std::optional<Playback> SoundDecider::characterPath(std::optional<std::uint16_t> keyCode, InputMode mode) {
    // Every mode other than japanese takes the English path.
    return mode == InputMode::japanese ? japanesePath(keyCode) : englishPath(keyCode);
}

std::optional<Playback> SoundDecider::japanesePath(std::optional<std::uint16_t> keyCode) {
    const DeciderSettings& s = m_settings;
    // With no Japanese sound, Japanese typing is silent and nothing is counted.
    if (!s.japaneseSound)
        return std::nullopt;
    if (s.japanesePlayMode == PlayMode::burstOnly) {
        // Counting happens only in burst mode; with burstKeyCount 3, the fourth key of a burst and
        // every later one return no sound. This path checks the quiet rule together with the count
        // and never touches the accent.
        if (m_japaneseCount < INT_MAX)
            ++m_japaneseCount;
        if (m_japaneseCount > s.burstKeyCount || m_quietUntilIdle)
            return std::nullopt;
    }
    if (const std::string* perKey = keySound(keyCode, *s.japaneseSound)) {
        return Playback::make(*perKey, s.japaneseVolume, limitedPitch(s.japanesePitch + offsetOf(*perKey)),
                              PlaybackKind::other);
    }
    return variantStep(
        {*s.japaneseSound, s.japaneseVariants, s.japaneseRotation, m_japaneseIndex, s.japaneseScale,
         m_japaneseScaleState, s.japanesePitch, s.japaneseVolume, PlaybackKind::other},
        keyCode);
}

std::optional<Playback> SoundDecider::englishPath(std::optional<std::uint16_t> keyCode) {
    const DeciderSettings& s = m_settings;
    // With English disabled, nothing is counted and a pending accent stays armed.
    if (!s.englishEnabled)
        return std::nullopt;
    if (s.playMode == PlayMode::burstOnly) {
        if (m_englishCount < INT_MAX)
            ++m_englishCount;
        if (m_englishCount > s.burstKeyCount)
            return std::nullopt;
        if (m_quietUntilIdle) {
            // A silenced key still uses up the pending accent.
            m_justSwitched = false;
            return std::nullopt;
        }
    }
    // Fixed sounds skip variant rotation, the scale and jitter, so the rotation cursor and scale
    // state do not move.
    auto fixedSound = [&](const std::string& sound) {
        return Playback::make(sound, s.englishVolume, limitedPitch(s.englishPitch + offsetOf(sound)),
                              PlaybackKind::englishNotice);
    };
    bool accentPending = false;
    // The first English character after the switch uses up the accent, whether or not
    // accentOnSwitch is on.
    if (m_justSwitched) {
        m_justSwitched = false;
        if (s.accentOnSwitch) {
            // A distinct accent sound wins even over a per-key sound.
            if (s.accentSound != s.englishSound)
                return fixedSound(s.accentSound);
            // The accent sounds like the character sound: a per-key sound still takes precedence.
            accentPending = true;
        }
    }
    if (const std::string* perKey = keySound(keyCode, s.englishSound))
        return fixedSound(*perKey);
    // Here the accent sound equals the character sound. It is still played fixed, without
    // rotation, scale step or jitter.
    if (accentPending)
        return fixedSound(s.accentSound);
    return variantStep({s.englishSound, s.englishVariants, s.englishRotation, m_englishIndex, s.englishScale,
                        m_englishScaleState, s.englishPitch, s.englishVolume, PlaybackKind::englishNotice},
                       keyCode);
}

Playback SoundDecider::variantStep(const ModePath& path, std::optional<std::uint16_t> keyCode) {
    // Draw order matters for reproducible runs: rotation, then the scale, then the jitter.
    const std::string& chosen = pickVariant(path.sound, path.variants, path.rotation, path.cursor);
    // A missing scale offset counts as 0 semitones.
    const int scaleStep = nextScaleOffset(path.scale, path.scaleState, keyCode).value_or(0);
    double jitter = 0;
    if (m_settings.pitchJitter)
        jitter = static_cast<double>(random().nextIndex(1001)) / 1000.0 - 0.5;
    // The offset used is that of the chosen variant, not the base sound. The integer parts are
    // summed before the jitter is added, and the sum is clamped only at the end.
    const int semitones = path.pitch + offsetOf(chosen) + scaleStep;
    return Playback::make(chosen, path.volume, limitedPitch(static_cast<double>(semitones) + jitter),
                          path.kind);
}

const std::string& SoundDecider::pickVariant(const std::string& sound,
                                             const std::vector<std::string>& variants, Rotation rotation,
                                             int& cursor) {
    // The candidates are the sound followed by its variants; indexing them avoids building the list.
    const std::size_t count = variants.size() + 1;
    auto candidate = [&](std::size_t i) -> const std::string& { return i == 0 ? sound : variants[i - 1]; };
    // count is at least 1; with no variants, the base sound is returned without drawing or moving
    // the cursor.
    if (count < 2)
        return sound;
    if (rotation == Rotation::random) {
        // Random rotation leaves the cursor untouched.
        const int drawn = random().nextIndex(static_cast<int>(count));
        // A source that breaks its range contract must not index out of bounds.
        return candidate(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(drawn, 0)), 0, count - 1));
    }
    // A negative cursor counts as 0. The cursor is stored as the next position: with count 3 and
    // cursor 2, this plays variants[1] and stores 3, which wraps to 0 on the next call.
    const std::size_t position = static_cast<std::size_t>(std::max(cursor, 0)) % count;
    cursor = static_cast<int>(position + 1);
    return candidate(position);
}

const std::string* SoundDecider::keySound(std::optional<std::uint16_t> keyCode,
                                          const std::string& base) const {
    const DeciderSettings& s = m_settings;
    // Per-key sounds apply only while the path's base sound equals keySoundsBase, so a map set for
    // one sound stops applying once that sound changes. Without a key code there is no lookup.
    if (!keyCode || !s.keySoundsBase || *s.keySoundsBase != base)
        return nullptr;
    const auto entry = s.keySounds.find(*keyCode);
    // Points into m_settings.keySounds, so the pointer is valid only until the settings are
    // replaced.
    return entry == s.keySounds.end() ? nullptr : &entry->second;
}

std::optional<int> SoundDecider::nextScaleOffset(const ScaleSettings& scale, ScaleState& state,
                                                 std::optional<std::uint16_t> keyCode) {
    // The scale draws from the engine's own source, after the rotation draw and before the jitter
    // draw.
    return ScaleEngine::nextOffset(scale, state, keyCode, random());
}

}  // namespace tappino
