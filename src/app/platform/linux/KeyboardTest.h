#pragma once

#include <QByteArray>

#include <functional>

namespace tappino {

// The one test of what counts as a keyboard, for the permission check (from sysfs, without opening
// the device) and for the key tap (from the opened device): the letters A to Z and Space.
class KeyboardTest {
  public:
    KeyboardTest() = delete;

    static bool hasKeyboardKeys(const std::function<bool(unsigned code)>& hasKey);
    // From the text of sysfs "capabilities/key": hexadecimal words of 64 bits, highest first.
    static bool fromSysfsKeyBits(const QByteArray& text);
};

}  // namespace tappino
