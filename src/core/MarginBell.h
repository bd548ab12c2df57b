#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tappino {

// The typewriter bell: rings at the given count of sounding character keys on one line.
struct MarginBell {
    static constexpr int defaultAfterCharacters = 60;
    struct Range {
        int lowerBound;
        int upperBound;
    };
    static constexpr Range afterCharactersRange{20, 120};

    std::string sound;
    int afterCharacters = defaultAfterCharacters;

    // Clamps the count into 20...120.
    static MarginBell make(std::string sound, int afterCharacters);

    // The sound ids by canonical equivalence.
    friend bool operator==(const MarginBell& a, const MarginBell& b);

    nlohmann::ordered_json encode() const;
    // Needs "sound"; a missing count is 60, a count read is clamped.
    static std::optional<MarginBell> decode(const nlohmann::json& json);
};

}  // namespace tappino
