/*
 * Unicode text operations on UTF-8 strings through ICU. Each operation first tries a byte-level
 * path for pure ASCII, and only then converts to an ICU UTF-16 string and back. Malformed UTF-8 is
 * passed through unchanged by nfc, and it stops trimming at that point.
 */
#include "core/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace tappino {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// U8_NEXT and U8_PREV report a malformed sequence as a negative value, which counts as not white
// space.
bool isWhiteSpace(UChar32 c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

}  // namespace

bool UnicodeText::isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool UnicodeText::isValidUtf8(std::string_view text) {
    if (isAscii(text))
        return true;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves i past one sequence and sets c negative when the bytes there are
        // malformed.
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string UnicodeText::nfc(std::string_view text) {
    // Invalid input is returned as it is, before ICU's conversion would replace its bad bytes.
    if (isAscii(text) || !isValidUtf8(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    // A failure to get or run the normaliser also falls back to the input bytes.
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = normalizer->normalize(fromUtf8(text), status);
    if (U_FAILURE(status))
        return std::string(text);
    return toUtf8(result);
}

bool UnicodeText::canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    // Text without combining material has one canonical form only: the bytes decide.
    if (isAscii(a) && isAscii(b))
        return false;
    return nfc(a) == nfc(b);
}

std::string UnicodeText::lowercased(std::string_view text) {
    // ASCII is lowered byte by byte; only A to Z change.
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    icu::UnicodeString u = fromUtf8(text);
    // The root locale applies no language-specific rules, so there is no special Turkish dotted or
    // dotless i.
    u.toLower(icu::Locale::getRoot());
    return toUtf8(u);
}

// ICU's UTF-8 macros use C casts inside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
std::string UnicodeText::trimmed(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    // The forward scan moves start past each leading white-space character; a non-white or
    // malformed sequence stops it.
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        if (!isWhiteSpace(c))
            break;
        start = next;
    }
    int32_t end = length;
    // The backward scan never crosses start, so text that is all white space ends with start equal
    // to end and gives an empty result.
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(s, start, previous, c);
        if (!isWhiteSpace(c))
            break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

#pragma GCC diagnostic pop

std::string UnicodeText::prefixCharacters(std::string_view text, std::size_t count) {
    // Only CR LF forms a multi-byte cluster in ASCII.
    if (isAscii(text) && text.find('\r') == std::string_view::npos)
        return std::string(text.substr(0, count));
    const icu::UnicodeString u = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the whole text is returned, so no cluster is ever cut.
    if (U_FAILURE(status) || !it)
        return std::string(text);
    it->setText(u);
    int32_t end = it->first();
    // Each next() moves one cluster, and end stays at the last boundary reached. A count larger
    // than the number of clusters gives the whole text; "e" plus U+0301 then "x", with a count of
    // 1, gives "e" plus U+0301.
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE)
            break;
        end = next;
    }
    // end is a UTF-16 index, so the cut is made on the UTF-16 copy before converting back.
    return toUtf8(u.tempSubString(0, end));
}

std::size_t UnicodeText::characterCount(std::string_view text) {
    if (isAscii(text) && text.find('\r') == std::string_view::npos)
        return text.size();
    const icu::UnicodeString u = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator, code points are counted instead of clusters.
    if (U_FAILURE(status) || !it)
        return static_cast<std::size_t>(u.countChar32());
    it->setText(u);
    std::size_t n = 0;
    it->first();
    // Counts the boundaries after the first: "a\r\nb" has the clusters a, CR LF and b, so 3.
    while (it->next() != icu::BreakIterator::DONE)
        ++n;
    return n;
}

}  // namespace tappino
