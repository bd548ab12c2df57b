#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

// Modifier keys held at a key-down, as a bit set.
struct KeyModifiers {
    std::uint8_t rawValue = 0;

    static constexpr std::uint8_t command = 1;
    static constexpr std::uint8_t control = 2;
    static constexpr std::uint8_t option = 4;
    static constexpr std::uint8_t shift = 8;
    static constexpr std::uint8_t function = 16;

    constexpr KeyModifiers() = default;
    constexpr explicit KeyModifiers(std::uint8_t raw) : rawValue(raw) {}
    constexpr KeyModifiers(std::initializer_list<std::uint8_t> members) {
        for (auto m : members)
            rawValue = static_cast<std::uint8_t>(rawValue | m);
    }

    constexpr bool contains(std::uint8_t member) const { return (rawValue & member) == member; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr void insert(std::uint8_t member) { rawValue = static_cast<std::uint8_t>(rawValue | member); }
    constexpr void remove(std::uint8_t member) {
        rawValue = static_cast<std::uint8_t>(rawValue & static_cast<std::uint8_t>(~member));
    }
    constexpr KeyModifiers unionWith(KeyModifiers other) const {
        return KeyModifiers(static_cast<std::uint8_t>(rawValue | other.rawValue));
    }
    friend constexpr bool operator==(KeyModifiers, KeyModifiers) = default;
};

// The seven keys that can carry a sound of their own; declaration order is the order screens list them.
enum class SpecialKey { returnKey, delete_, space, tab, escape, eisu, kana };

const std::vector<SpecialKey>& specialKeyAllCases();
std::string_view specialKeyRawValue(SpecialKey key);
std::optional<SpecialKey> specialKeyFromRawValue(std::string_view raw);

// The class of one key press.
class KeyKind {
  public:
    enum class Case { special, character, ignored };

    static KeyKind special(SpecialKey key) { return KeyKind(Case::special, key); }
    static KeyKind character() { return KeyKind(Case::character, SpecialKey::returnKey); }
    static KeyKind ignored() { return KeyKind(Case::ignored, SpecialKey::returnKey); }

    // Classifies a virtual key code by its modifiers and auto-repeat flag.
    static KeyKind make(std::uint16_t keyCode, KeyModifiers modifiers, bool isRepeat);
    // True exactly for the 26 key positions of the Latin letters.
    static bool isLetterKey(std::uint16_t keyCode);

    Case kindCase() const { return m_case; }
    bool isSpecial() const { return m_case == Case::special; }
    bool isCharacter() const { return m_case == Case::character; }
    bool isIgnored() const { return m_case == Case::ignored; }
    // Only meaningful for a special key.
    std::optional<SpecialKey> specialKey() const {
        return m_case == Case::special ? std::optional<SpecialKey>(m_key) : std::nullopt;
    }

    friend bool operator==(const KeyKind& a, const KeyKind& b) {
        return a.m_case == b.m_case && (a.m_case != Case::special || a.m_key == b.m_key);
    }

  private:
    KeyKind(Case c, SpecialKey key) : m_case(c), m_key(key) {}
    Case m_case;
    SpecialKey m_key;
};

}  // namespace tappino
