/*
 * Formats numbers the same way whatever the locale, then wraps seconds in a translated unit.
 */
#include "app/labels/NumberText.h"

#include "app/labels/Localized.h"

#include <array>
#include <charconv>

namespace tappino {

QString fixedText(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // A value whose fixed form exceeds the 64-byte buffer, such as 1e100, gives an empty string.
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

QString secondsText(double seconds) {
    return L("%1 秒").arg(fixedText(seconds, 1));
}

}  // namespace tappino
