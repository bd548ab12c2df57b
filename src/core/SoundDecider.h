#pragma once

#include "core/DeciderSettings.h"
#include "core/InputMode.h"
#include "core/KeyKind.h"
#include "core/Playback.h"
#include "core/RandomSource.h"
#include "core/ScaleEngine.h"
#include "core/SoundDeciderRandom.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tappino {

// Turns one key press into at most one sound. A plain value owned by its caller: it counts bursts per
// input mode, arms and fires the accent after a switch to English, keeps the quiet rules, rotates
// variants, walks scales, adds jitter and layers the margin bell. No input or output.
class SoundDecider {
  public:
    using ScaleState = tappino::ScaleState;
    using SoundPitches = std::map<std::string, int, std::less<>>;

    SoundDecider(const DeciderSettings& settings, SoundDeciderRandom random);
    static SoundDecider make(const DeciderSettings& settings, SoundDeciderRandom random);

    const DeciderSettings& settings() const { return m_settings; }
    // Stores the normalised value and starts the line, the scale walks, the rotation cursors, the
    // quiet rule and the switch signal over; the burst counts and the pending accent stay.
    void setSettings(const DeciderSettings& settings);

    const SoundPitches& soundPitches() const { return m_soundPitches; }
    // Stores the per-sound pitch offsets, each limited to -12...12.
    void setSoundPitches(const SoundPitches& pitches);

    RandomSource& random() { return m_random.source(); }

    // The input mode of the current input source changed.
    void updateMode(InputMode mode, double time);

    // One key press: its class, its key code, whether it is a letter typed with Shift, the input
    // mode and the time in seconds of a monotonic clock.
    std::optional<Playback> decide(KeyKind kind, std::optional<std::uint16_t> keyCode, bool shiftedLetter,
                                   InputMode mode, double time);
    std::optional<Playback> decideWithKeyCode(KeyKind kind, std::uint16_t keyCode, InputMode mode,
                                              double time);
    std::optional<Playback> decideWithoutKeyCode(KeyKind kind, InputMode mode, double time);

    // The inner steps of decide.
    std::optional<Playback> basePlayback(KeyKind kind, std::optional<std::uint16_t> keyCode,
                                         bool shiftedLetter, InputMode mode, double time);
    void addMarginBell(KeyKind kind, std::optional<Playback>& result);
    void noteMode(InputMode mode);
    const std::string& pickVariant(const std::string& sound, const std::vector<std::string>& variants,
                                   Rotation rotation, int& cursor);
    // The per-key sound for the code while the map belongs to the base sound; nullptr otherwise.
    const std::string* keySound(std::optional<std::uint16_t> keyCode, const std::string& base) const;
    std::optional<int> nextScaleOffset(const ScaleSettings& scale, ScaleState& state,
                                       std::optional<std::uint16_t> keyCode);

    // Read-only views of the burst state, for the application's diagnostics and for tests.
    int lineCount() const { return m_lineCount; }
    bool bellRungOnLine() const { return m_bellRungOnLine; }
    int englishIndex() const { return m_englishIndex; }
    int japaneseIndex() const { return m_japaneseIndex; }
    std::optional<InputMode> lastMode() const { return m_lastMode; }
    std::optional<double> lastKeyTime() const { return m_lastKeyTime; }
    int englishCount() const { return m_englishCount; }
    int japaneseCount() const { return m_japaneseCount; }
    bool justSwitched() const { return m_justSwitched; }
    bool quietUntilIdle() const { return m_quietUntilIdle; }
    bool switchSignalled() const { return m_switchSignalled; }

  private:
    struct ModePath {
        const std::string& sound;
        const std::vector<std::string>& variants;
        Rotation rotation;
        int& cursor;
        const ScaleSettings& scale;
        ScaleState& scaleState;
        int pitch;
        double volume;
        PlaybackKind kind;
    };

    void expireSwitchSignal(double time);
    std::optional<Playback> specialKeySound(SpecialKey key, InputMode mode) const;
    std::optional<Playback> characterPath(std::optional<std::uint16_t> keyCode, InputMode mode);
    std::optional<Playback> japanesePath(std::optional<std::uint16_t> keyCode);
    std::optional<Playback> englishPath(std::optional<std::uint16_t> keyCode);
    Playback variantStep(const ModePath& path, std::optional<std::uint16_t> keyCode);
    int offsetOf(const std::string& sound) const;
    bool isRest(double time) const;

    DeciderSettings m_settings;
    int m_lineCount = 0;
    bool m_bellRungOnLine = false;
    ScaleState m_englishScaleState;
    ScaleState m_japaneseScaleState;
    SoundPitches m_soundPitches;
    SoundDeciderRandom m_random;
    int m_englishIndex = 0;
    int m_japaneseIndex = 0;
    std::optional<InputMode> m_lastMode;
    std::optional<double> m_lastKeyTime;
    int m_englishCount = 0;
    int m_japaneseCount = 0;
    bool m_justSwitched = false;
    bool m_quietUntilIdle = false;
    bool m_switchSignalled = false;
    std::optional<double> m_switchSignalTime;
};

}  // namespace tappino
