/*
 * Implements the part of the decision engine that runs on every key. Each decide call expires the
 * Eisu/Kana switch signal, records the input mode, resets the burst state after an idle gap and
 * applies the quiet rules. It then hands characters and space to the character paths and finally
 * layers the margin bell. The burst counts, scale states, pending accent, quiet flag and switch
 * signal live in members and carry over between calls. Rests and expiries are measured from the
 * times of earlier calls.
 */
#include "core/SoundDecider.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace tappino {

namespace {

// Used for the margin bell's line count; once the counter reaches INT_MAX it stays there.
void countUp(int& counter) {
    // Saturates: a line or burst of two billion keys must not overflow.
    if (counter < INT_MAX)
        ++counter;
}

}  // namespace

SoundDecider::SoundDecider(const DeciderSettings& settings, SoundDeciderRandom random)
    : m_settings(settings.normalized()), m_random(std::move(random)) {}

SoundDecider SoundDecider::make(const DeciderSettings& settings, SoundDeciderRandom random) {
    return SoundDecider(settings, std::move(random));
}

void SoundDecider::setSettings(const DeciderSettings& settings) {
    m_settings = settings.normalized();
    m_lineCount = 0;
    m_bellRungOnLine = false;
    m_englishScaleState = ScaleState{};
    m_japaneseScaleState = ScaleState{};
    m_englishIndex = 0;
    m_japaneseIndex = 0;
    m_quietUntilIdle = false;
    m_switchSignalled = false;
}

void SoundDecider::setSoundPitches(const SoundPitches& pitches) {
    m_soundPitches = pitches;
    // For example, a stored 15 is kept as 12 and -20 as -12.
    for (auto& entry : m_soundPitches)
        entry.second = std::clamp(entry.second, -12, 12);
}

// Runs the same two steps that every decide call starts with. A mode change without a key press
// therefore still resets the new mode's burst count and scale walk, and can arm the accent.
void SoundDecider::updateMode(InputMode mode, double time) {
    expireSwitchSignal(time);
    noteMode(mode);
}

std::optional<Playback> SoundDecider::decide(KeyKind kind, std::optional<std::uint16_t> keyCode,
                                             bool shiftedLetter, InputMode mode, double time) {
    // The base sound comes first so that the bell counts only characters that produced a sound;
    // the bell is layered onto that same result.
    auto result = basePlayback(kind, keyCode, shiftedLetter, mode, time);
    addMarginBell(kind, result);
    return result;
}

std::optional<Playback> SoundDecider::decideWithKeyCode(KeyKind kind, std::uint16_t keyCode, InputMode mode,
                                                        double time) {
    return decide(kind, keyCode, false, mode, time);
}

std::optional<Playback> SoundDecider::decideWithoutKeyCode(KeyKind kind, InputMode mode, double time) {
    return decide(kind, std::nullopt, false, mode, time);
}

void SoundDecider::expireSwitchSignal(double time) {
    // The signal lasts one idle period from the switch key. For example, with burstIdleSeconds
    // 0.8, a switch at 10.0 is forgotten by any call at 10.8 or later.
    if (m_switchSignalled && m_switchSignalTime &&
        time - *m_switchSignalTime >= m_settings.burstIdleSeconds) {
        m_switchSignalled = false;
        m_switchSignalTime.reset();
    }
}

void SoundDecider::noteMode(InputMode mode) {
    // Runs on the first call (no last mode) and on every change of mode; repeating the same mode
    // leaves the counts and the accent untouched.
    if (!m_lastMode || *m_lastMode != mode) {
        if (mode == InputMode::japanese) {
            m_japaneseCount = 0;
            m_japaneseScaleState = ScaleState{};
        } else {
            m_englishCount = 0;
            m_englishScaleState = ScaleState{};
            // A switch announced by Eisu/Kana with the quiet rule plays no accent in burst mode.
            m_justSwitched = !(m_switchSignalled && m_settings.playMode == PlayMode::burstOnly);
        }
        // The signal serves only the first mode change after the switch key.
        m_switchSignalled = false;
    }
    m_lastMode = mode;
}

bool SoundDecider::isRest(double time) const {
    // This is false before the first key. With burstIdleSeconds 0.8, keys at 1.0 and 1.8 make the
    // second key a rest.
    return m_lastKeyTime && time - *m_lastKeyTime >= m_settings.burstIdleSeconds;
}

std::optional<Playback> SoundDecider::basePlayback(KeyKind kind, std::optional<std::uint16_t> keyCode,
                                                   bool shiftedLetter, InputMode mode, double time) {
    expireSwitchSignal(time);
    noteMode(mode);
    // Ignored keys return before the rest check and before m_lastKeyTime is set, so they neither
    // end nor extend a burst.
    if (kind.isIgnored())
        return std::nullopt;
    // A rest starts both burst counts and both scale walks over and lifts the quiet rule; the
    // pending accent is kept.
    if (isRest(time)) {
        m_englishCount = 0;
        m_japaneseCount = 0;
        m_englishScaleState = ScaleState{};
        m_japaneseScaleState = ScaleState{};
        m_quietUntilIdle = false;
    }
    m_lastKeyTime = time;

    if (kind.isCharacter()) {
        // A character clears the switch signal, so a later mode change arms the accent as usual.
        m_switchSignalled = false;
        // Only an English letter typed with Shift starts the quiet rule here; the rule is lifted
        // only by a rest.
        if (mode == InputMode::english && shiftedLetter && m_settings.quietAfterShiftLetter)
            m_quietUntilIdle = true;
        return characterPath(keyCode, mode);
    }

    const SpecialKey key = *kind.specialKey();
    // Eisu and Kana silence characters until the next rest and signal the mode change that
    // follows. In burst mode they also drop any pending accent.
    if ((key == SpecialKey::eisu || key == SpecialKey::kana) && m_settings.quietAfterSwitchKey) {
        m_quietUntilIdle = true;
        m_switchSignalled = true;
        m_switchSignalTime = time;
        if (m_settings.playMode == PlayMode::burstOnly)
            m_justSwitched = false;
    }
    // A configured and admitted special-key sound wins. Without one, space falls back to the
    // character path and counts in the burst, and every other special key is silent.
    if (auto special = specialKeySound(key, mode))
        return special;
    if (key == SpecialKey::space)
        return characterPath(keyCode, mode);
    return std::nullopt;
}

std::optional<Playback> SoundDecider::specialKeySound(SpecialKey key, InputMode mode) const {
    const auto entry = m_settings.specialKeys.find(key);
    if (entry == m_settings.specialKeys.end())
        return std::nullopt;
    const SpecialKeySound& s = entry->second;
    const bool admitted = s.scope == KeyScope::both ||
                          (s.scope == KeyScope::englishOnly && mode == InputMode::english) ||
                          (s.scope == KeyScope::japaneseOnly && mode == InputMode::japanese);
    if (!admitted)
        return std::nullopt;
    // The key's pitch plus the sound's own offset, clamped. For example, pitch 20 with an offset
    // of 10 gives 24.
    const double pitch = std::clamp(static_cast<double>(s.pitch + offsetOf(s.sound)), -24.0, 24.0);
    return Playback::make(s.sound, s.volume, pitch, PlaybackKind::other);
}

void SoundDecider::addMarginBell(KeyKind kind, std::optional<Playback>& result) {
    if (kind.isCharacter()) {
        const auto& bell = m_settings.marginBell;
        // With no bell configured, or a character that played nothing, the character neither
        // counts nor rings.
        if (!bell || !result)
            return;
        countUp(m_lineCount);
        // Rings once per line, on the first sounded character whose count reaches afterCharacters
        // (for example, the 60th with afterCharacters 60), and not again until Return.
        if (!m_bellRungOnLine && m_lineCount >= bell->afterCharacters) {
            m_bellRungOnLine = true;
            result->layered.push_back(Playback::make(bell->sound, result->volume, 0, PlaybackKind::other));
        }
    } else if (kind.specialKey() == SpecialKey::returnKey) {
        m_lineCount = 0;
        m_bellRungOnLine = false;
    }
}

}  // namespace tappino
