/*
 * Splits a dotted version string into integer components for comparison. Parts end at each '.'.
 * PartReader adds up the ASCII digits of the current part and ignores characters that are not
 * numeric. A part becomes 0 when it has no digits, holds a numeric character that is not an ASCII
 * digit, or overflows. ASCII text takes a byte loop; other text is walked by grapheme cluster
 * through ICU.
 */
#include "core/UpdateInfo.h"

#include "core/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>

namespace tappino {

namespace {

// Collects one dotted part: the numeric characters it keeps and whether they are all ASCII digits.
class PartReader {
  public:
    void keepNumeric(bool asciiDigit, char digit) {
        m_kept = true;
        // One numeric character that is not an ASCII digit makes the whole part read as 0, however
        // many plain digits it also has.
        if (!asciiDigit) {
            m_valid = false;
            return;
        }
        const int d = digit - '0';
        constexpr auto max = std::numeric_limits<std::int64_t>::max();
        // Overflow is checked before multiplying: a value above (max - d) / 10 would pass the
        // int64 maximum once times ten plus d, so the part becomes 0.
        if (m_value > (max - d) / 10)
            m_valid = false;
        else
            m_value = m_value * 10 + d;
    }

    std::int64_t finish() {
        // The reader resets itself after each part, so one reader serves the whole string. A part
        // without digits, like the "b" of "1.b", gives 0.
        const std::int64_t result = m_kept && m_valid ? m_value : 0;
        *this = PartReader();
        return result;
    }

  private:
    std::int64_t m_value = 0;
    bool m_kept = false;
    bool m_valid = true;
};

std::vector<std::int64_t> asciiComponents(std::string_view version) {
    std::vector<std::int64_t> parts;
    PartReader part;
    // Letters are skipped, so "1.2beta3" yields the components 1 and 23.
    for (char c : version) {
        if (c == '.')
            parts.push_back(part.finish());
        else if (c >= '0' && c <= '9')
            part.keepNumeric(true, c);
    }
    // The last part is pushed even when it is empty: "1." yields 1 and 0, and "" yields a single
    // 0.
    parts.push_back(part.finish());
    return parts;
}

}  // namespace

std::vector<std::int64_t> UpdateInfo::versionComponents(std::string_view version) {
    if (UnicodeText::isAscii(version))
        return asciiComponents(version);

    // Outside ASCII a character is a grapheme cluster: "." with a combining mark is no separator,
    // and a digit with a combining mark is numeric but not a plain digit.
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(version.data(), static_cast<int32_t>(version.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // When ICU cannot make the iterator, the version reads as the single component 0.
    if (U_FAILURE(status))
        return {0};
    clusters->setText(text);

    std::vector<std::int64_t> parts;
    PartReader part;
    for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next()) {
        const UChar32 first = text.char32At(start);
        const bool single = end - start == 1;
        if (single && first == '.') {
            parts.push_back(part.finish());
        } else if (u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            const bool asciiDigit = single && first >= '0' && first <= '9';
            part.keepNumeric(asciiDigit, static_cast<char>(asciiDigit ? first : '0'));
        }
    }
    parts.push_back(part.finish());
    return parts;
}

}  // namespace tappino
