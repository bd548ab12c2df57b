/*
 * Checks the update feed record. `versionComponents` turns a version string into integers, and
 * `isNewer` compares those integers and then the build number. `isTrustedReleaseUrl` accepts only
 * an exact https origin on a given host. `decode` accepts a JSON feed only when every field is
 * plausible. Host trust is left to `isTrustedReleaseUrl`, so a feed pointing to another host still
 * decodes.
 */
#include "core/UpdateInfo.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Only the version and build vary between records. The URL is fixed and there are no notes.
UpdateInfo record(std::string version, std::int64_t build) {
    return UpdateInfo::make(std::move(version), build, *Url::parse("https://example.com/r"), std::nullopt);
}

// Parts are split at "." and each part keeps only its ASCII digits, so "0b3" becomes 3 and "0-rc2"
// becomes 2. A part with no digits is 0, and a part larger than int64 is 0. Other letters are
// dropped, but any non-ASCII numeric character, such as a fullwidth or Arabic-Indic digit, a Roman
// numeral, a fraction or a digit carrying a mark, makes the whole part 0. Splitting works on
// grapheme clusters, so a dot followed by a combining mark is not a separator.
TEST(UpdateInfo, VersionComponentsKeepEmptyPartsAndNumericCharactersOnly) {
    using V = std::vector<std::int64_t>;
    struct Case {
        const char* version;
        V expected;
    };
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}},
        {"2.0b3", {2, 3}},
        {"1.10a", {1, 10}},
        {"1.x", {1, 0}},
        {"1..2", {1, 0, 2}},
        {"", {0}},
        {"2.", {2, 0}},
        {".", {0, 0}},
        {"007.0100", {7, 100}},
        {"\n", {0}},
        {"9223372036854775807", {9'223'372'036'854'775'807}},
        {"9223372036854775808.1", {0, 1}},
        {"99999999999999999999999", {0}},
        {"1.0.0-rc2", {1, 0, 2}},
        {"v\xEF\xBC\x92.3", {0, 3}},  // fullwidth two is numeric but not an ASCII digit
        {"1.\xE2\x85\xA0", {1, 0}},   // Roman numeral one
        {"1\xC2\xBD.4", {0, 4}},      // one and a half
        {"\xC3\xA9\x31.2", {1, 2}},   // other letters are dropped
        {"1.\xCC\x81\x32", {12}},     // a combining mark after "." joins the dot: no split
        {"1\xCC\x81.2", {0, 2}},      // a digit carrying a mark is not a plain digit
        {"\xD9\xA3.1", {0, 1}},       // Arabic-Indic three
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateInfo::versionComponents(c.version), c.expected) << c.version;
    }
}

// Missing positions count as 0, so "1.2" equals "1.2.0" and the build decides (7 vs 6 is newer).
// Any version difference decides before the build: "1.2.1" build 1 beats "1.2" build 99. "\n"
// becomes {0}, equal to "0", so build 5 over 4 is newer. An overflowing first part gives {0,1},
// which beats {0,0} but not {0,2}.
TEST(UpdateInfo, IsNewerComparesPositionByPositionThenTheBuild) {
    struct Case {
        const char* feed;
        std::int64_t feedBuild;
        const char* current;
        std::int64_t currentBuild;
        bool expected;
    };
    const Case cases[] = {
        {"1.10", 1, "1.9", 1, true},
        {"1.9", 1, "1.10", 1, false},
        {"1.2", 7, "1.2.0", 7, false},
        {"1.2", 7, "1.2.0", 6, true},
        {"1.2.1", 1, "1.2", 99, true},
        {"1.2", 99, "1.2.1", 1, false},
        {"2.0", 9, "10.0", 1, false},
        {"1.0.0-rc2", 1, "1.0.0", 1, true},
        {"\n", 5, "0", 4, true},
        {"1.0", 3, "1.0", 3, false},
        {"99999999999999999999.1", 1, "0.0", 1, true},
        {"99999999999999999999.1", 1, "0.2", 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(record(c.feed, c.feedBuild).isNewer(c.current, c.currentBuild), c.expected)
            << c.feed << " (" << c.feedBuild << ") vs " << c.current << " (" << c.currentBuild << ")";
    }
}

TEST(UpdateInfo, TrustsOnlyHttpsPagesOnTheMakersOwnHost) {
    struct Case {
        const char* url;
        bool expected;
    };
    const Case cases[] = {
        {"https://example.com/releases/1.4", true},
        {"HTTPS://EXAMPLE.com/releases/1.4", true},
        {"https://example.com", true},
        {"http://example.com/", false},
        {"https://www.example.com/", false},
        {"https://example.com.evil.net/", false},
        {"https://evilexample.com/", false},
        {"https://example.com./", false},
        {"https://example.com:443/", false},
        {"https://user@example.com/", false},
        {"https://user:pw@example.com/", false},
        {"https://@example.com/", false},
        {"https://:@example.com/", false},
        {"https://:pw@example.com/", false},
        {"https:///example.com", false},
        {"https:example.com", false},
        {"//example.com/", false},
    };
    for (const auto& c : cases) {
        const auto url = Url::parse(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(UpdateInfo::isTrustedReleaseUrl(*url, "example.com"), c.expected) << c.url;
    }
}

// Notes may be absent or null but not a number. The version is kept untrimmed and is refused only
// when empty or made of white space; a lone line break still counts as a version. The URL must be
// absolute https with a non-empty host. The build must be integral, and 5.0 is read as 5. A
// top-level list, invalid UTF-8 and 600-deep nesting are refused.
TEST(UpdateInfo, DecodesOnlyPlausibleFeeds) {
    struct Case {
        const char* name;
        std::string feed;
        std::optional<UpdateInfo> expected;
    };
    const auto url = [](const char* text) { return *Url::parse(text); };
    const auto info = [&](const char* version, std::int64_t build, const char* link,
                          std::optional<std::string> notes) {
        return UpdateInfo::make(version, build, url(link), std::move(notes));
    };
    const Case cases[] = {
        {"full",
         R"({"version":"1.4.2","build":42,"url":"https://example.com/r","notes":"Fixes","extra":[1]})",
         info("1.4.2", 42, "https://example.com/r", "Fixes")},
        {"no notes", R"({"version":"1.4","build":1,"url":"https://example.com/r"})",
         info("1.4", 1, "https://example.com/r", std::nullopt)},
        {"null notes", R"({"version":"1.4","build":1,"url":"https://example.com/r","notes":null})",
         info("1.4", 1, "https://example.com/r", std::nullopt)},
        {"capital scheme", R"({"version":"1.4","build":1,"url":"HTTPS://example.com/r"})",
         info("1.4", 1, "HTTPS://example.com/r", std::nullopt)},
        {"version kept untrimmed", R"({"version":" 1.4\t","build":1,"url":"https://h"})",
         info(" 1.4\t", 1, "https://h", std::nullopt)},
        {"line break is not blank", R"({"version":"\n","build":1,"url":"https://h"})",
         info("\n", 1, "https://h", std::nullopt)},
        {"other host still decodes", R"({"version":"1","build":1,"url":"https://u@evil.net:8443/"})",
         info("1", 1, "https://u@evil.net:8443/", std::nullopt)},
        {"integral float build", R"({"version":"1","build":5.0,"url":"https://h"})",
         info("1", 5, "https://h", std::nullopt)},

        {"three spaces", R"({"version":"   ","build":1,"url":"https://h"})", std::nullopt},
        {"empty version", R"({"version":"","build":1,"url":"https://h"})", std::nullopt},
        {"tabs and ideographic space", R"({"version":"\t\u3000\u00a0","build":1,"url":"https://h"})",
         std::nullopt},
        {"http", R"({"version":"1","build":1,"url":"http://h/"})", std::nullopt},
        {"relative url", R"({"version":"1","build":1,"url":"/releases/1"})", std::nullopt},
        {"no host part", R"({"version":"1","build":1,"url":"https:releases"})", std::nullopt},
        {"empty host", R"({"version":"1","build":1,"url":"https:///releases"})", std::nullopt},
        {"not a url", R"({"version":"1","build":1,"url":"https://h/a b"})", std::nullopt},
        {"build as string", R"({"version":"1","build":"1","url":"https://h"})", std::nullopt},
        {"build fractional", R"({"version":"1","build":1.5,"url":"https://h"})", std::nullopt},
        {"notes as number", R"({"version":"1","build":1,"url":"https://h","notes":3})", std::nullopt},
        {"version as number", R"({"version":1,"build":1,"url":"https://h"})", std::nullopt},
        {"missing build", R"({"version":"1","url":"https://h"})", std::nullopt},
        {"missing url", R"({"version":"1","build":1})", std::nullopt},
        {"missing version", R"({"build":1,"url":"https://h"})", std::nullopt},
        {"array", R"([{"version":"1","build":1,"url":"https://h"}])", std::nullopt},
        {"not json", "version=1", std::nullopt},
        {"empty", "", std::nullopt},
        {"invalid UTF-8", "{\"version\":\"1\xC0\xAF\",\"build\":1,\"url\":\"https://h\"}", std::nullopt},
        {"too deep",
         R"({"version":"1","build":1,"url":"https://h","x":)" + std::string(600, '[') +
             std::string(600, ']') + "}",
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateInfo::decode(c.feed), c.expected) << c.name;
    }
}

// Absent notes differ from empty notes. The version text is compared literally, so "1.0" and
// "1.0.0" are unequal even though their components compare equal.
TEST(UpdateInfo, EqualityComparesEveryField) {
    const auto base = UpdateInfo::make("1.0", 1, *Url::parse("https://h/a"), std::nullopt);
    EXPECT_EQ(base, UpdateInfo::make("1.0", 1, *Url::parse("https://h/a"), std::nullopt));
    EXPECT_NE(base, UpdateInfo::make("1.0", 1, *Url::parse("https://h/a"), std::string()));
    EXPECT_NE(base, UpdateInfo::make("1.0", 2, *Url::parse("https://h/a"), std::nullopt));
    EXPECT_NE(base, UpdateInfo::make("1.0", 1, *Url::parse("https://h/b"), std::nullopt));
    EXPECT_NE(base, UpdateInfo::make("1.0.0", 1, *Url::parse("https://h/a"), std::nullopt));
}

}  // namespace
}  // namespace tappino
