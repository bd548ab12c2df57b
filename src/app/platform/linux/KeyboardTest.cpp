/*
 * Decides whether a device is a keyboard by asking a caller-supplied predicate about the letters A
 * to Z and Space. The sysfs variant builds that predicate from the capability bitmap text.
 */
#include "app/platform/linux/KeyboardTest.h"

#include <QList>

#include <linux/input-event-codes.h>

namespace tappino {

bool KeyboardTest::hasKeyboardKeys(const std::function<bool(unsigned code)>& hasKey) {
    static constexpr unsigned keys[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                        KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                        KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z, KEY_SPACE};
    // Stops at the first missing key, so lacking any one of the 27 keys fails the test.
    for (const unsigned code : keys) {
        if (!hasKey(code))
            return false;
    }
    return true;
}

bool KeyboardTest::fromSysfsKeyBits(const QByteArray& text) {
    const QList<QByteArray> words = text.trimmed().split(' ');
    QList<unsigned long long> lowestFirst;
    // Walks the words from the end so that index 0 holds the lowest 64 codes; one word that is not
    // hexadecimal rejects the whole text.
    for (auto it = words.crbegin(); it != words.crend(); ++it) {
        bool ok = false;
        lowestFirst << it->toULongLong(&ok, 16);
        if (!ok)
            return false;
    }
    return hasKeyboardKeys([&](unsigned code) {
        // For example, code 70 lies in word 1 at bit 6; a code beyond the last word counts as
        // absent.
        const qsizetype word = code / 64;
        return word < lowestFirst.size() && ((lowestFirst[word] >> (code % 64)) & 1U) != 0;
    });
}

}  // namespace tappino
