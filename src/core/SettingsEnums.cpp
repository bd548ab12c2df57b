/*
 * Gives the play-mode, notice-output and key-scope enums their all-case lists and raw strings.
 * Each raw array is indexed by the enum's underlying value, and enumFromRawValue turns a matching
 * position back into the case. Each array's order must therefore follow its enum's declaration. An
 * unknown string gives no value.
 */
#include "core/SettingsEnums.h"

#include "core/Lasting.h"
#include "core/RawValues.h"

#include <array>

namespace tappino {

namespace {

// Position i names the case with underlying value i; for example, index 1 here is always.
constexpr std::array<std::string_view, 2> playModeRaw{"burstOnly", "always"};
constexpr std::array<std::string_view, 3> noticeOutputRaw{"sound", "light", "soundAndLight"};
constexpr std::array<std::string_view, 3> keyScopeRaw{"englishOnly", "japaneseOnly", "both"};

}  // namespace

const std::vector<PlayMode>& playModeAllCases() {
    // The function-local static is initialized once, on the first call; later calls return the
    // same reference.
    static const std::vector<PlayMode>& all =
        lasting(std::vector<PlayMode>{PlayMode::burstOnly, PlayMode::always});
    return all;
}

std::string_view playModeRawValue(PlayMode mode) {
    return playModeRaw[static_cast<std::size_t>(mode)];
}

std::optional<PlayMode> playModeFromRawValue(std::string_view raw) {
    return enumFromRawValue<PlayMode>(playModeRaw, raw);
}

const std::vector<NoticeOutput>& noticeOutputAllCases() {
    static const std::vector<NoticeOutput>& all = lasting(
        std::vector<NoticeOutput>{NoticeOutput::sound, NoticeOutput::light, NoticeOutput::soundAndLight});
    return all;
}

std::string_view noticeOutputRawValue(NoticeOutput output) {
    return noticeOutputRaw[static_cast<std::size_t>(output)];
}

std::optional<NoticeOutput> noticeOutputFromRawValue(std::string_view raw) {
    return enumFromRawValue<NoticeOutput>(noticeOutputRaw, raw);
}

const std::vector<KeyScope>& keyScopeAllCases() {
    static const std::vector<KeyScope>& all =
        lasting(std::vector<KeyScope>{KeyScope::englishOnly, KeyScope::japaneseOnly, KeyScope::both});
    return all;
}

std::string_view keyScopeRawValue(KeyScope scope) {
    return keyScopeRaw[static_cast<std::size_t>(scope)];
}

std::optional<KeyScope> keyScopeFromRawValue(std::string_view raw) {
    return enumFromRawValue<KeyScope>(keyScopeRaw, raw);
}

}  // namespace tappino
