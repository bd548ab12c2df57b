#pragma once

#include "core/InputMode.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tappino {

// The user's per-source choices of mode; every other source follows the identifier rule.
struct InputSourceOverrides {
    std::set<std::string, std::less<>> english;
    std::set<std::string, std::less<>> japanese;

    // Overrides first (Japanese wins over English), then keyboard layouts and ".Roman" modes are
    // English, everything else Japanese.
    InputMode modeForSourceID(std::string_view sourceID) const;
    // A copy with the identifier moved into the set of the mode, or into neither for no mode.
    InputSourceOverrides setMode(std::optional<InputMode> mode, std::string_view sourceID) const;
    bool isEqual(const InputSourceOverrides& other) const { return *this == other; }
    friend bool operator==(const InputSourceOverrides&, const InputSourceOverrides&) = default;

    nlohmann::ordered_json encode() const;
    // Strict: an object with both keys, each an array of strings; anything else gives no value.
    static std::optional<InputSourceOverrides> decode(const nlohmann::json& json);
};

}  // namespace tappino
