/*
 * Checks the Unicode helpers: NFC normalization and canonical equality, UTF-8 validation,
 * lower-casing, white-space trimming, and counting and prefixing by grapheme cluster. Invalid
 * UTF-8 input is carried through unchanged instead of being rejected or repaired.
 */
#include "core/UnicodeText.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

const std::string composedE = "\xC3\xA9";         // é
const std::string decomposedE = "e\xCC\x81";      // e + combining acute
const std::string composedUpper = "\xC3\x89";     // É
const std::string decomposedUpper = "E\xCC\x81";  // E + combining acute

TEST(UnicodeText, CanonicalForms) {
    EXPECT_EQ(UnicodeText::nfc("caf" + decomposedE), "caf" + composedE);
    EXPECT_EQ(UnicodeText::nfc("plain"), "plain");
    // Invalid UTF-8 is left as it is rather than altered.
    EXPECT_EQ(UnicodeText::nfc("a\xFF" + decomposedE), "a\xFF" + decomposedE);

    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Equality is canonical only. It is case-sensitive, keeps the accented e apart from plain e,
    // and treats invalid byte strings as unequal when their bytes differ.
    const Case cases[] = {
        {composedE, decomposedE, true},
        {"", "", true},
        {"click", "click", true},
        {"click", "Click", false},
        {composedE, "e", false},
        {composedE, composedUpper, false},
        // Hangul syllable and its jamo.
        {"\xEA\xB0\x80", "\xE1\x84\x80\xE1\x85\xA1", true},
        // Compatibility forms are not canonical: the full-width A stays apart from A.
        {"\xEF\xBC\xA1", "A", false},
        {"a\xFF", "a\xFE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeText::canonicallyEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// A truncated lead byte, an overlong form, a surrogate and a code point past the Unicode range are
// each refused. Three-byte and four-byte sequences are accepted.
TEST(UnicodeText, Utf8Validity) {
    EXPECT_TRUE(UnicodeText::isValidUtf8("plain"));
    EXPECT_TRUE(UnicodeText::isValidUtf8("\xE9\x9F\xB3\xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(UnicodeText::isValidUtf8("\xC3"));
    EXPECT_FALSE(UnicodeText::isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(UnicodeText::isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(UnicodeText::isValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
}

// Lower-casing works on both composed and decomposed capitals and keeps whichever form it was
// given. Caseless characters pass through unchanged.
TEST(UnicodeText, LowerCasing) {
    EXPECT_EQ(UnicodeText::lowercased("AbC-1"), "abc-1");
    EXPECT_EQ(UnicodeText::lowercased(composedUpper), composedE);
    EXPECT_EQ(UnicodeText::lowercased(decomposedUpper), decomposedE);
    EXPECT_EQ(UnicodeText::lowercased("\xE9\x9F\xB3"), "\xE9\x9F\xB3");
}

// Trimming removes Unicode white space and line breaks at both ends, not only ASCII. Inner spaces
// and a zero-width space are kept. An invalid byte survives while the spaces around it are
// trimmed.
TEST(UnicodeText, TrimmingWhiteSpaceAndLineBreaks) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"  name \n", "name"},
        {"\t\r\nname", "name"},
        {"\xE3\x80\x80"
         "name"
         "\xE3\x80\x80",
         "name"},                              // ideographic space
        {"\xC2\xA0name\xE2\x80\xA8", "name"},  // no-break space, line separator
        {"a b", "a b"},
        {"   ", ""},
        {"", ""},
        {"\xE2\x80\x8Bname", "\xE2\x80\x8Bname"},  // zero-width space is not white space
        {" \xFF ", "\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeText::trimmed(c.in), c.out) << c.in;
}

// Counting and two-character prefixes use grapheme clusters. A base letter with its combining
// mark, CR LF, and the multi-code-point family sequence each count as one.
TEST(UnicodeText, CharactersAreGraphemeClusters) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string prefixOfTwo;
    };
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    const Case cases[] = {
        {"abc", 3, "ab"},
        {"", 0, ""},
        {decomposedE + decomposedE + "x", 3, decomposedE + decomposedE},
        {"\r\nab", 3, "\r\na"},
        {family + "a" + family, 3, family + "a"},
        {"\xE9\x9F\xB3\xE6\xA5\xBD", 2, "\xE9\x9F\xB3\xE6\xA5\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeText::characterCount(c.text), c.count) << c.text;
        EXPECT_EQ(UnicodeText::prefixCharacters(c.text, 2), c.prefixOfTwo) << c.text;
    }
    // For ASCII text each character is one byte, so a 100-character prefix is 100 bytes long.
    EXPECT_EQ(UnicodeText::prefixCharacters(std::string(150, 'x'), 100).size(), 100u);
}

}  // namespace
}  // namespace tappino
