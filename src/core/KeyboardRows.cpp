/*
 * Holds the JIS character-key layout as four rows of label and key code, built once through
 * lasting. From these rows it derives a label-to-code map on first call. The rows have 13, 12, 12
 * and 11 keys. The keyed instruments pair their row notes with these keys position by position.
 */
#include "core/KeyboardRows.h"

#include "core/Lasting.h"

namespace tappino::KeyboardRows {

const std::vector<KeyboardRow>& rows() {
    static const std::vector<KeyboardRow>& all = lasting(std::vector<KeyboardRow>{
        {{"1", 18},
         {"2", 19},
         {"3", 20},
         {"4", 21},
         {"5", 23},
         {"6", 22},
         {"7", 26},
         {"8", 28},
         {"9", 25},
         {"0", 29},
         {"-", 27},
         {"^", 24},
         {"¥", 93}},
        {{"q", 12},
         {"w", 13},
         {"e", 14},
         {"r", 15},
         {"t", 17},
         {"y", 16},
         {"u", 32},
         {"i", 34},
         {"o", 31},
         {"p", 35},
         {"@", 33},
         {"[", 30}},
        {{"a", 0},
         {"s", 1},
         {"d", 2},
         {"f", 3},
         {"g", 5},
         {"h", 4},
         {"j", 38},
         {"k", 40},
         {"l", 37},
         {";", 41},
         {":", 39},
         {"]", 42}},
        {{"z", 6},
         {"x", 7},
         {"c", 8},
         {"v", 9},
         {"b", 11},
         {"n", 45},
         {"m", 46},
         {",", 43},
         {".", 47},
         {"/", 44},
         {"_", 94}},
    });
    return all;
}

const std::map<std::string, std::uint16_t>& keyCodesByLabel() {
    static const std::map<std::string, std::uint16_t>& byLabel =
        lasting<std::map<std::string, std::uint16_t>>([] {
            std::map<std::string, std::uint16_t> map;
            for (const auto& row : rows()) {
                for (const auto& key : row)
                    map.insert_or_assign(key.label, key.keyCode);
            }
            return map;
        }());
    return byLabel;
}

}  // namespace tappino::KeyboardRows
