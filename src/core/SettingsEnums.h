#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

// Whether a mode's character keys sound only at the start of a burst or on every key.
enum class PlayMode { burstOnly, always };
// How a switch notice of an English key is given.
enum class NoticeOutput { sound, light, soundAndLight };
// In which input mode a special-key sound applies.
enum class KeyScope { englishOnly, japaneseOnly, both };
// Advice shown by the settings screens; never stored.
enum class SettingsWarning { sameSoundForEnglishAndJapanese, sameScaleForEnglishAndJapanese };

const std::vector<PlayMode>& playModeAllCases();
std::string_view playModeRawValue(PlayMode mode);
std::optional<PlayMode> playModeFromRawValue(std::string_view raw);

const std::vector<NoticeOutput>& noticeOutputAllCases();
std::string_view noticeOutputRawValue(NoticeOutput output);
std::optional<NoticeOutput> noticeOutputFromRawValue(std::string_view raw);

const std::vector<KeyScope>& keyScopeAllCases();
std::string_view keyScopeRawValue(KeyScope scope);
std::optional<KeyScope> keyScopeFromRawValue(std::string_view raw);

}  // namespace tappino
