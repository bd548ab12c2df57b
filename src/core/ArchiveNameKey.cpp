/*
 * Turns an archive member name into a comparison key: a name made only of ASCII is lower-cased
 * byte by byte. Any other name goes through ICU's NFC normaliser and root-locale lower-casing, and
 * the key comes back as UTF-8.
 */
#include "core/ArchiveNameKey.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tappino {

std::string archiveNameKey(std::string_view utf8) {
    // ASCII is already in NFC and lower-cases byte by byte; this keeps the common case off ICU.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
    if (ascii) {
        std::string key(utf8);
        for (char& c : key) {
            // Only A to Z change, while digits, punctuation and "/" stay, so "Sounds/Click.WAV"
            // becomes "sounds/click.wav".
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return key;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    icu::UnicodeString composed;
    if (U_SUCCESS(status))
        composed = nfc->normalize(text, status);
    // If ICU cannot supply or apply NFC, the key falls back to lower-casing the uncomposed text
    // instead of failing.
    if (U_FAILURE(status))
        composed = text;
    composed.toLower(icu::Locale::getRoot());
    std::string key;
    composed.toUTF8String(key);
    return key;
}

}  // namespace tappino
