#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tappino {

// The two lights a burst-mode English key can show instead of or beside its sound.
enum class NoticeLight { menuBar, screenEdge };

constexpr std::array<NoticeLight, 2> noticeLightAllCases() {
    return {NoticeLight::menuBar, NoticeLight::screenEdge};
}
std::string_view noticeLightRawValue(NoticeLight light);
std::optional<NoticeLight> noticeLightFromRawValue(std::string_view raw);

// A set of lights as a bit mask: the key path decides one per key press and must not allocate.
class NoticeLightSet {
  public:
    constexpr NoticeLightSet() = default;
    constexpr NoticeLightSet(std::initializer_list<NoticeLight> lights) {
        for (auto l : lights)
            insert(l);
    }

    constexpr bool contains(NoticeLight light) const { return (m_bits & bit(light)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr void insert(NoticeLight light) { m_bits = static_cast<std::uint8_t>(m_bits | bit(light)); }
    friend constexpr bool operator==(NoticeLightSet, NoticeLightSet) = default;

  private:
    static constexpr std::uint8_t bit(NoticeLight light) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(light));
    }
    std::uint8_t m_bits = 0;
};

}  // namespace tappino
