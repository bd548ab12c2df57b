/*
 * Checks that `Url::parse` splits well-formed text into components, refuses anything ambiguous,
 * and keeps the exact input as `text()`. Equality is decided by that text.
 */
#include "core/Url.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

using Opt = std::optional<std::string>;

TEST(Url, TakesApartWellFormedUrls) {
    struct Case {
        const char* text;
        Opt scheme, user, password, host;
        std::optional<std::uint16_t> port;
        std::string path;
        Opt query, fragment;
    };
    const Case cases[] = {
        {"https://example.com/r/1.4", "https", {}, {}, "example.com", {}, "/r/1.4", {}, {}},
        {"HTTPS://Example.COM", "HTTPS", {}, {}, "Example.COM", {}, "", {}, {}},
        {"https://u:p@h:8443/a?b=c#d", "https", "u", "p", "h", 8443, "/a", "b=c", "d"},
        {"https://@h/", "https", "", {}, "h", {}, "/", {}, {}},
        {"https://:@h/", "https", "", "", "h", {}, "/", {}, {}},
        {"https:///x", "https", {}, {}, "", {}, "/x", {}, {}},
        {"https://[::1]:0/", "https", {}, {}, "::1", 0, "/", {}, {}},
        {"https://h/a%20b?q=%2F#f/?", "https", {}, {}, "h", {}, "/a%20b", "q=%2F", "f/?"},
        {"https://h/a@b", "https", {}, {}, "h", {}, "/a@b", {}, {}},
        {"mailto:a@b.c", "mailto", {}, {}, {}, {}, "a@b.c", {}, {}},
        {"https:h/x", "https", {}, {}, {}, {}, "h/x", {}, {}},
        {"releases/1.4", {}, {}, {}, {}, {}, "releases/1.4", {}, {}},
        {"//h/x", {}, {}, {}, "h", {}, "/x", {}, {}},
        {"https://h:65535", "https", {}, {}, "h", 65535, "", {}, {}},
    };
    for (const auto& c : cases) {
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->text(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->user(), c.user) << c.text;
        EXPECT_EQ(url->password(), c.password) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    }
}

// Refused texts: backslashes, spaces, leading or trailing white space, control characters, an
// escape inside the host, more than one "@", an empty, non-numeric or out-of-range port, malformed
// escapes, a second "#", brackets outside an IP host, a bad bracketed host, raw non-ASCII, quote,
// angle bracket, brace, pipe, caret or backtick, and a scheme that is empty, starts with a digit
// or holds an underscore.
TEST(Url, RefusesTextThatIsNotPlainlyAUrl) {
    const char* texts[] = {
        "",
        "https://example.com\\@evil.com/",
        "https://example.com/a\\b",
        "https://exa mple.com/",
        " https://example.com/",
        "https://example.com/\t",
        "https://example.com/\n",
        "https://ex%61mple.com/",
        "https://a@b@example.com/",
        "https://u@evil.com@example.com/",
        "https://h:/",
        "https://h:65536/",
        "https://h:8x/",
        "https://h:123456/",
        "https://h:-1/",
        "https://h/%2",
        "https://h/%zz",
        "https://h/a#b#c",
        "https://h/[x]",
        "https://[::1/",
        "https://[]/",
        "https://[evil.com]/",
        "https://h]/",
        "https://h/\xC3\xA9",
        "https://h/a\"b",
        "https://h/<x>",
        "https://h/{x}",
        "https://h/a|b",
        "https://h/a^b",
        "https://h/a`b",
        "1https://h/",
        ":x",
        "ht_tp://h/",
        "https://u\xC3\xA9@h/",
    };
    for (const char* text : texts) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
    // The length 11 keeps the trailing NUL inside the view, so the embedded NUL itself is what
    // gets refused.
    EXPECT_FALSE(Url::parse(std::string_view("https://h/\0", 11)));
}

// Only the text is compared, so two URLs whose hosts differ only in case are unequal.
TEST(Url, ComparesByText) {
    EXPECT_EQ(Url::parse("https://h/a"), Url::parse("https://h/a"));
    EXPECT_NE(Url::parse("https://h/a"), Url::parse("https://H/a"));
}

}  // namespace
}  // namespace tappino
