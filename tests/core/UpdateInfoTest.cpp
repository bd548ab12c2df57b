#include "core/UpdateInfo.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

UpdateInfo record(std::string version, std::int64_t build) {
    return UpdateInfo::make(std::move(version), build, *Url::parse("https://example.com/r"), std::nullopt);
}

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

}  // namespace
}  // namespace tappino
