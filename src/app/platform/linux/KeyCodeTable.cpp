#include "app/platform/linux/KeyCodeTable.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace tappino::KeyCodeTable {
namespace {

constexpr std::pair<std::uint16_t, std::uint16_t> keyCodePairs[] = {
    // Letters.
    {KEY_A, 0},
    {KEY_S, 1},
    {KEY_D, 2},
    {KEY_F, 3},
    {KEY_H, 4},
    {KEY_G, 5},
    {KEY_Z, 6},
    {KEY_X, 7},
    {KEY_C, 8},
    {KEY_V, 9},
    {KEY_B, 11},
    {KEY_Q, 12},
    {KEY_W, 13},
    {KEY_E, 14},
    {KEY_R, 15},
    {KEY_Y, 16},
    {KEY_T, 17},
    {KEY_O, 31},
    {KEY_U, 32},
    {KEY_I, 34},
    {KEY_P, 35},
    {KEY_L, 37},
    {KEY_J, 38},
    {KEY_K, 40},
    {KEY_N, 45},
    {KEY_M, 46},
    // Digits.
    {KEY_1, 18},
    {KEY_2, 19},
    {KEY_3, 20},
    {KEY_4, 21},
    {KEY_5, 23},
    {KEY_6, 22},
    {KEY_7, 26},
    {KEY_8, 28},
    {KEY_9, 25},
    {KEY_0, 29},
    // Punctuation.
    {KEY_MINUS, 27},
    {KEY_EQUAL, 24},
    {KEY_LEFTBRACE, 33},
    {KEY_RIGHTBRACE, 30},
    {KEY_SEMICOLON, 41},
    {KEY_APOSTROPHE, 39},
    {KEY_BACKSLASH, 42},
    {KEY_COMMA, 43},
    {KEY_DOT, 47},
    {KEY_SLASH, 44},
    {KEY_GRAVE, 50},
    {KEY_102ND, 10},
    // Japanese keyboards: 英数 and かな as on Mac boards; on PC boards 無変換 is 英数 and
    // 変換, カタカナ/ひらがな are かな.
    {KEY_YEN, 93},
    {KEY_RO, 94},
    {KEY_HANJA, 102},
    {KEY_HANGEUL, 104},
    {KEY_MUHENKAN, 102},
    {KEY_HENKAN, 104},
    {KEY_KATAKANAHIRAGANA, 104},
    {KEY_KATAKANA, 104},
    {KEY_HIRAGANA, 104},
    // Special keys.
    {KEY_ENTER, 36},
    {KEY_KPENTER, 76},
    {KEY_BACKSPACE, 51},
    {KEY_SPACE, 49},
    {KEY_TAB, 48},
    {KEY_ESC, 53},
    // Editing and arrows.
    {KEY_DELETE, 117},
    {KEY_INSERT, 114},
    {KEY_HELP, 114},
    {KEY_HOME, 115},
    {KEY_END, 119},
    {KEY_PAGEUP, 116},
    {KEY_PAGEDOWN, 121},
    {KEY_LEFT, 123},
    {KEY_RIGHT, 124},
    {KEY_DOWN, 125},
    {KEY_UP, 126},
    // Function keys; Print, Scroll Lock and Pause sit where F13 to F15 are.
    {KEY_F1, 122},
    {KEY_F2, 120},
    {KEY_F3, 99},
    {KEY_F4, 118},
    {KEY_F5, 96},
    {KEY_F6, 97},
    {KEY_F7, 98},
    {KEY_F8, 100},
    {KEY_F9, 101},
    {KEY_F10, 109},
    {KEY_F11, 103},
    {KEY_F12, 111},
    {KEY_F13, 105},
    {KEY_F14, 107},
    {KEY_F15, 113},
    {KEY_F16, 106},
    {KEY_F17, 64},
    {KEY_F18, 79},
    {KEY_F19, 80},
    {KEY_F20, 90},
    {KEY_SYSRQ, 105},
    {KEY_SCROLLLOCK, 107},
    {KEY_PAUSE, 113},
    // Modifier keys.
    {KEY_RIGHTMETA, 54},
    {KEY_LEFTMETA, 55},
    {KEY_LEFTSHIFT, 56},
    {KEY_CAPSLOCK, 57},
    {KEY_LEFTALT, 58},
    {KEY_LEFTCTRL, 59},
    {KEY_RIGHTSHIFT, 60},
    {KEY_RIGHTALT, 61},
    {KEY_RIGHTCTRL, 62},
    {KEY_FN, 63},
    // Keypad.
    {KEY_KP0, 82},
    {KEY_KP1, 83},
    {KEY_KP2, 84},
    {KEY_KP3, 85},
    {KEY_KP4, 86},
    {KEY_KP5, 87},
    {KEY_KP6, 88},
    {KEY_KP7, 89},
    {KEY_KP8, 91},
    {KEY_KP9, 92},
    {KEY_KPDOT, 65},
    {KEY_KPASTERISK, 67},
    {KEY_KPPLUS, 69},
    {KEY_KPMINUS, 78},
    {KEY_KPSLASH, 75},
    {KEY_KPEQUAL, 81},
    {KEY_KPJPCOMMA, 95},
    {KEY_KPCOMMA, 95},
    {KEY_NUMLOCK, 71},
    // The PC menu key.
    {KEY_COMPOSE, 110},
};

constexpr std::uint16_t noKeyCode = 0xFFFF;

constexpr std::array<std::uint16_t, maxCode + 1> makeTable() {
    std::array<std::uint16_t, maxCode + 1> table{};
    for (auto& v : table)
        v = noKeyCode;
    for (const auto& [from, to] : keyCodePairs)
        table[from] = to;
    return table;
}

constexpr auto virtualKeyCodes = makeTable();

}  // namespace

std::optional<std::uint16_t> virtualKeyCode(std::uint32_t linuxCode) {
    if (linuxCode > maxCode || virtualKeyCodes[linuxCode] == noKeyCode)
        return std::nullopt;
    return virtualKeyCodes[linuxCode];
}

std::uint8_t modifierBit(std::uint32_t linuxCode) {
    switch (linuxCode) {
        case KEY_LEFTMETA:
        case KEY_RIGHTMETA:
            return KeyModifiers::command;
        case KEY_LEFTCTRL:
        case KEY_RIGHTCTRL:
            return KeyModifiers::control;
        case KEY_LEFTALT:
        case KEY_RIGHTALT:
            return KeyModifiers::option;
        case KEY_LEFTSHIFT:
        case KEY_RIGHTSHIFT:
            return KeyModifiers::shift;
        case KEY_FN:
            return KeyModifiers::function;
        default:
            return 0;
    }
}

}  // namespace tappino::KeyCodeTable
