#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tappino {

// Unicode helpers on UTF-8 text, with an ASCII fast path.
class UnicodeText {
  public:
    static bool isAscii(std::string_view text);
    static bool isValidUtf8(std::string_view text);
    // Canonical composition (NFC); invalid UTF-8 comes back unchanged.
    static std::string nfc(std::string_view text);
    // Equal by Unicode canonical equivalence: "é" precomposed equals "e" plus the combining accent.
    static bool canonicallyEqual(std::string_view a, std::string_view b);
    // Full Unicode lower-casing with the root locale.
    static std::string lowercased(std::string_view text);
    // Without leading and trailing white space and line breaks.
    static std::string trimmed(std::string_view text);
    // The first count user-perceived characters (grapheme clusters).
    static std::string prefixCharacters(std::string_view text, std::size_t count);
    // The number of user-perceived characters.
    static std::size_t characterCount(std::string_view text);
};

}  // namespace tappino
