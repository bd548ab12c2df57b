/*
 * Checks a byte string for well-formed UTF-8 in one forward pass, one encoded character at a time.
 */
#include "core/StrictUtf8.h"

#include <cstddef>
#include <cstdint>

namespace tappino {

namespace {

bool isContinuation(unsigned char byte) {
    // True for bytes of the form 10xxxxxx.
    return (byte & 0xC0U) == 0x80U;
}

}  // namespace

bool isStrictUtf8(std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80U) {
            ++i;
            continue;
        }
        // Second-byte bounds per lead byte exclude overlong forms, surrogates and values past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80U;
        unsigned char high = 0xBFU;
        // Leads 0x80 to 0xC1 fall to the final else: 0x80 to 0xBF are stray continuation bytes,
        // and 0xC0 and 0xC1 could only start overlong two-byte forms.
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            // E0 needs a second byte of A0 or above, or the form is overlong; ED allows at most
            // 9F, or it encodes a surrogate.
            if (lead == 0xE0U)
                low = 0xA0U;
            if (lead == 0xEDU)
                high = 0x9FU;
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            // F0 needs 90 or above, or the form is overlong; F4 allows at most 8F, or the value
            // passes U+10FFFF.
            if (lead == 0xF0U)
                low = 0x90U;
            if (lead == 0xF4U)
                high = 0x8FU;
        } else {
            return false;
        }
        // Checked before any byte after the lead is read: a three-byte lead with one byte left is
        // refused here.
        if (n - i < length)
            return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        // Bytes after the second only need the plain continuation pattern.
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(bytes[i + k])))
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace tappino
