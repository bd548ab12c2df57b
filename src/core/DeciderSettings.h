#pragma once

#include "core/KeyKind.h"
#include "core/MarginBell.h"
#include "core/Rotation.h"
#include "core/ScaleSettings.h"
#include "core/SettingsEnums.h"
#include "core/SpecialKeySound.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tappino {

// How the program sounds. Field order is the order of the JSON keys. The member initialisers are the
// default value, so a default-constructed value equals `defaults()`.
struct DeciderSettings {
    static constexpr double burstIdleSecondsMin = 1.0;
    static constexpr double burstIdleSecondsMax = 10.0;
    static constexpr int burstKeyCountMin = 1;
    static constexpr int burstKeyCountMax = 20;
    static constexpr int pitchMin = -12;
    static constexpr int pitchMax = 12;

    bool englishEnabled = true;
    PlayMode playMode = PlayMode::burstOnly;
    double burstIdleSeconds = 2.0;
    int burstKeyCount = 5;
    bool accentOnSwitch = true;
    std::string englishSound = "click";
    double englishVolume = 0.6;
    std::string accentSound = "accent";
    std::optional<std::string> japaneseSound;
    double japaneseVolume = 0.4;
    PlayMode japanesePlayMode = PlayMode::always;
    std::map<SpecialKey, SpecialKeySound> specialKeys;
    std::vector<std::string> englishVariants;
    Rotation englishRotation = Rotation::random;
    std::vector<std::string> japaneseVariants;
    Rotation japaneseRotation = Rotation::random;
    int englishPitch = 0;
    int japanesePitch = 0;
    bool pitchJitter = false;
    ScaleSettings englishScale;
    ScaleSettings japaneseScale;
    bool quietAfterSwitchKey = false;
    bool quietAfterShiftLetter = false;
    NoticeOutput noticeOutput = NoticeOutput::sound;
    bool lightMenuBar = true;
    bool lightScreenEdge = false;
    std::optional<MarginBell> marginBell;
    std::map<std::uint16_t, std::string> keySounds;
    std::optional<std::string> keySoundsBase;

    // The memberwise constructor; clamps the two pitches into -12...12 and stores the rest unchanged.
    static DeciderSettings make(
        bool englishEnabled, PlayMode playMode, double burstIdleSeconds, int burstKeyCount,
        bool accentOnSwitch, std::string englishSound, double englishVolume, std::string accentSound,
        std::optional<std::string> japaneseSound, double japaneseVolume, PlayMode japanesePlayMode,
        std::map<SpecialKey, SpecialKeySound> specialKeys, std::vector<std::string> englishVariants,
        Rotation englishRotation, std::vector<std::string> japaneseVariants, Rotation japaneseRotation,
        int englishPitch, int japanesePitch, bool pitchJitter, ScaleSettings englishScale,
        ScaleSettings japaneseScale, bool quietAfterSwitchKey, bool quietAfterShiftLetter,
        NoticeOutput noticeOutput, bool lightMenuBar, bool lightScreenEdge,
        std::optional<MarginBell> marginBell, std::map<std::uint16_t, std::string> keySounds,
        std::optional<std::string> keySoundsBase);

    static const DeciderSettings& defaults();

    // Every range enforced; idempotent.
    DeciderSettings normalized() const;
    // Every sound reference missing from the available ids replaced or dropped.
    DeciderSettings resolved(const std::set<std::string>& available) const;
    // All 29 fields equal; strings by canonical equivalence, a NaN unequal to everything.
    bool isEqual(const DeciderSettings& other) const;
    friend bool operator==(const DeciderSettings& a, const DeciderSettings& b) { return a.isEqual(b); }
    std::vector<SettingsWarning> warnings() const;
    // This value with the five global preferences taken from the other.
    DeciderSettings adoptingGlobalPreferences(const DeciderSettings& other) const;
    // The typing-for-pleasure preset: deep sounds on every key in both modes.
    DeciderSettings asmrVariant() const;

    // The JSON object, keys in field order; no value when a double is not finite (nothing to write).
    std::optional<nlohmann::ordered_json> encode() const;
    // Tolerant per key; fails only when the value is not an object.
    static std::optional<DeciderSettings> makeFromDecoder(const nlohmann::json& json);
    // The per-key sounds as decimal key-code text and sound id.
    std::vector<std::pair<std::string, std::string>> encodedKeySounds() const;
    // The strings of the array under the key, other elements dropped; not an array gives none.
    static std::vector<std::string> decodeLenientStrings(const nlohmann::json& object, std::string_view key);
    // A key-code member name: decimal digits, optionally after "+", in 0...65535; "-0" reads as 0.
    static std::optional<std::uint16_t> parseKeyCode(std::string_view text);
};

}  // namespace tappino
