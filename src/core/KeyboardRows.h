#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tappino {

// One character key of the JIS layout: its printed label and its virtual key code.
struct KeyboardKey {
    std::string label;
    std::uint16_t keyCode;

    friend bool operator==(const KeyboardKey&, const KeyboardKey&) = default;
};

using KeyboardRow = std::vector<KeyboardKey>;

// The four character-key rows of the JIS keyboard, top (number) row first, each left to right.
namespace KeyboardRows {

const std::vector<KeyboardRow>& rows();
// Label to key code over all four rows.
const std::map<std::string, std::uint16_t>& keyCodesByLabel();

}  // namespace KeyboardRows

}  // namespace tappino
