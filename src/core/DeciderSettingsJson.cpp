/*
 * Reads and writes DeciderSettings as JSON. Encoding refuses non-finite doubles, writes the keys
 * in field order, and leaves out japaneseSound and marginBell when they are absent. It writes
 * keySounds and keySoundsBase only as a pair. Decoding is tolerant per key: a missing or wrongly
 * typed member keeps the default, bad entries in maps and lists are dropped, and only a top level
 * that is not an object fails. Pitches are clamped and the burst count is saturated into int, but
 * the other numbers are stored as read, so callers needing ranges use normalized().
 */
#include "core/DeciderSettings.h"

#include "core/JsonRead.h"
#include "core/Lenient.h"

#include <cmath>
#include <limits>

namespace tappino {

namespace {

using Ordered = nlohmann::ordered_json;

// This keeps a 64-bit value from wrapping when narrowed. For example, 5000000000 becomes
// 2147483647 and -5000000000 becomes -2147483648.
int saturatedInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Members with an unknown key name or an entry that fails to decode are skipped. When two members
// give the same key, the one read later wins through insert_or_assign.
std::map<SpecialKey, SpecialKeySound> decodeSpecialKeys(const nlohmann::json& object) {
    std::map<SpecialKey, SpecialKeySound> result;
    const auto* value = jsonread::member(object, "specialKeys");
    if (value == nullptr || !value->is_object())
        return result;
    for (const auto& [name, entry] : value->items()) {
        auto key = specialKeyFromRawValue(name);
        auto sound = Lenient<SpecialKeySound>::decode(entry).value;
        if (key && sound)
            result.insert_or_assign(*key, std::move(*sound));
    }
    return result;
}

// nlohmann::json stores object members sorted by name, so when several names parse to one code the
// lexicographically last one wins. For example, "+36", "036" and "36" all give 36, and "36" sorts
// last, so its sound is kept.
std::map<std::uint16_t, std::string> decodeKeySounds(const nlohmann::json& object) {
    std::map<std::uint16_t, std::string> result;
    const auto* value = jsonread::member(object, "keySounds");
    if (value == nullptr || !value->is_object())
        return result;
    for (const auto& [name, entry] : value->items()) {
        auto code = DeciderSettings::parseKeyCode(name);
        auto sound = Lenient<std::string>::decode(entry).value;
        if (code && sound)
            result.insert_or_assign(*code, std::move(*sound));
    }
    return result;
}

}  // namespace

// Leading zeros are accepted, so "0036" gives 36. A lone sign or empty text gives no value.
std::optional<std::uint16_t> DeciderSettings::parseKeyCode(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The range check runs after each digit, so the largest value ever held is 65535 * 10 + 9 =
    // 655359, which fits in 32 bits. For example, "65536" fails at its last digit.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 0xFFFF)
            return std::nullopt;
    }
    // Only zero survives a minus sign.
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// The result is in ascending numeric order, so "9" comes before "10". Each text has no sign and no
// leading zeros, so parseKeyCode reads it back to the same code.
std::vector<std::pair<std::string, std::string>> DeciderSettings::encodedKeySounds() const {
    std::vector<std::pair<std::string, std::string>> result;
    result.reserve(keySounds.size());
    for (const auto& [code, sound] : keySounds)
        result.emplace_back(std::to_string(code), sound);
    return result;
}

// Element order and duplicates are kept; only non-string elements are left out.
std::vector<std::string> DeciderSettings::decodeLenientStrings(const nlohmann::json& object,
                                                               std::string_view key) {
    std::vector<std::string> result;
    const auto* value = jsonread::member(object, key);
    if (value == nullptr || !value->is_array())
        return result;
    for (const auto& element : *value) {
        if (auto text = Lenient<std::string>::decode(element).value)
            result.push_back(std::move(*text));
    }
    return result;
}

// The special keys are encoded first, so an entry that cannot encode stops the method before the
// main object is built.
std::optional<nlohmann::ordered_json> DeciderSettings::encode() const {
    // JSON has no NaN or infinity; the library would quietly write null, which reads back as a default.
    if (!std::isfinite(burstIdleSeconds) || !std::isfinite(englishVolume) || !std::isfinite(japaneseVolume))
        return std::nullopt;
    Ordered special = Ordered::object();
    for (const auto& [key, entry] : specialKeys) {
        auto encoded = entry.encode();
        if (!encoded)
            return std::nullopt;
        special[std::string(specialKeyRawValue(key))] = std::move(*encoded);
    }
    Ordered json = Ordered::object();
    json["englishEnabled"] = englishEnabled;
    json["playMode"] = playModeRawValue(playMode);
    json["burstIdleSeconds"] = burstIdleSeconds;
    json["burstKeyCount"] = burstKeyCount;
    json["accentOnSwitch"] = accentOnSwitch;
    json["englishSound"] = englishSound;
    json["englishVolume"] = englishVolume;
    json["accentSound"] = accentSound;
    // When there is no Japanese sound the key is left out, and decoding reads a missing key back
    // as no sound.
    if (japaneseSound)
        json["japaneseSound"] = *japaneseSound;
    json["japaneseVolume"] = japaneseVolume;
    json["japanesePlayMode"] = playModeRawValue(japanesePlayMode);
    json["specialKeys"] = std::move(special);
    json["englishVariants"] = englishVariants;
    json["englishRotation"] = rotationRawValue(englishRotation);
    json["japaneseVariants"] = japaneseVariants;
    json["japaneseRotation"] = rotationRawValue(japaneseRotation);
    json["englishPitch"] = englishPitch;
    json["japanesePitch"] = japanesePitch;
    json["pitchJitter"] = pitchJitter;
    json["englishScale"] = englishScale.encode();
    json["japaneseScale"] = japaneseScale.encode();
    json["quietAfterSwitchKey"] = quietAfterSwitchKey;
    json["quietAfterShiftLetter"] = quietAfterShiftLetter;
    json["noticeOutput"] = noticeOutputRawValue(noticeOutput);
    json["lightMenuBar"] = lightMenuBar;
    json["lightScreenEdge"] = lightScreenEdge;
    if (marginBell)
        json["marginBell"] = marginBell->encode();
    // The map is written under the same pairing rule as normalized(), with names from
    // encodedKeySounds in ascending code order.
    if (!keySounds.empty() && keySoundsBase) {
        Ordered map = Ordered::object();
        for (auto& [code, sound] : encodedKeySounds())
            map[code] = sound;
        json["keySounds"] = std::move(map);
        json["keySoundsBase"] = *keySoundsBase;
    }
    return json;
}

// s starts as a default value, so a field that is skipped, such as burstKeyCount when no integer
// is present, keeps its default of 5.
std::optional<DeciderSettings> DeciderSettings::makeFromDecoder(const nlohmann::json& json) {
    using namespace jsonread;
    if (!json.is_object())
        return std::nullopt;
    const DeciderSettings& d = defaults();
    DeciderSettings s;
    s.englishEnabled = readBool(json, "englishEnabled").value_or(d.englishEnabled);
    s.playMode = readEnum<PlayMode>(json, "playMode", playModeFromRawValue).value_or(d.playMode);
    s.burstIdleSeconds = readDouble(json, "burstIdleSeconds").value_or(d.burstIdleSeconds);
    if (auto count = readInteger(json, "burstKeyCount"))
        s.burstKeyCount = saturatedInt(*count);
    s.accentOnSwitch = readBool(json, "accentOnSwitch").value_or(d.accentOnSwitch);
    s.englishSound = readString(json, "englishSound").value_or(d.englishSound);
    s.englishVolume = readDouble(json, "englishVolume").value_or(d.englishVolume);
    s.accentSound = readString(json, "accentSound").value_or(d.accentSound);
    // There is no fallback here: a missing or non-string member means no Japanese sound.
    s.japaneseSound = readString(json, "japaneseSound");
    s.japaneseVolume = readDouble(json, "japaneseVolume").value_or(d.japaneseVolume);
    s.japanesePlayMode =
        readEnum<PlayMode>(json, "japanesePlayMode", playModeFromRawValue).value_or(d.japanesePlayMode);
    s.specialKeys = decodeSpecialKeys(json);
    s.englishVariants = decodeLenientStrings(json, "englishVariants");
    s.englishRotation =
        readEnum<Rotation>(json, "englishRotation", rotationFromRawValue).value_or(d.englishRotation);
    s.japaneseVariants = decodeLenientStrings(json, "japaneseVariants");
    s.japaneseRotation =
        readEnum<Rotation>(json, "japaneseRotation", rotationFromRawValue).value_or(d.japaneseRotation);
    s.englishPitch = readClampedInt(json, "englishPitch", pitchMin, pitchMax, d.englishPitch);
    s.japanesePitch = readClampedInt(json, "japanesePitch", pitchMin, pitchMax, d.japanesePitch);
    s.pitchJitter = readBool(json, "pitchJitter").value_or(d.pitchJitter);
    // A member that is present but does not decode falls back to the default scale, and a missing
    // member leaves the default in place.
    if (const auto* scale = member(json, "englishScale"))
        s.englishScale = ScaleSettings::decode(*scale).value_or(d.englishScale);
    if (const auto* scale = member(json, "japaneseScale"))
        s.japaneseScale = ScaleSettings::decode(*scale).value_or(d.japaneseScale);
    s.quietAfterSwitchKey = readBool(json, "quietAfterSwitchKey").value_or(d.quietAfterSwitchKey);
    s.quietAfterShiftLetter = readBool(json, "quietAfterShiftLetter").value_or(d.quietAfterShiftLetter);
    s.noticeOutput =
        readEnum<NoticeOutput>(json, "noticeOutput", noticeOutputFromRawValue).value_or(d.noticeOutput);
    s.lightMenuBar = readBool(json, "lightMenuBar").value_or(d.lightMenuBar);
    s.lightScreenEdge = readBool(json, "lightScreenEdge").value_or(d.lightScreenEdge);
    // A bell member that fails to decode leaves no bell rather than the default.
    if (const auto* bell = member(json, "marginBell"))
        s.marginBell = Lenient<MarginBell>::decode(*bell).value;
    s.keySounds = decodeKeySounds(json);
    s.keySoundsBase = readString(json, "keySoundsBase");
    // A map without a base, or a base with no valid entries, is dropped as a pair, matching
    // normalized() and encode().
    if (s.keySounds.empty() || !s.keySoundsBase) {
        s.keySounds.clear();
        s.keySoundsBase.reset();
    }
    return s;
}

}  // namespace tappino
