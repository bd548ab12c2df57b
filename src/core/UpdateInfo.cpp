/*
 * Compares a feed release with the running version and build, and checks whether a release URL may
 * be offered.
 */
#include "core/UpdateInfo.h"

#include "core/UnicodeText.h"

#include <algorithm>

namespace tappino {

bool UpdateInfo::isNewer(std::string_view currentVersion, std::int64_t currentBuild) const {
    const auto feed = versionComponents(version);
    const auto current = versionComponents(currentVersion);
    // Missing components count as 0, so "1.2" equals "1.2.0" and the builds decide; "1.10" beats
    // "1.9" because parts compare as numbers.
    const std::size_t count = std::max(feed.size(), current.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t f = i < feed.size() ? feed[i] : 0;
        const std::int64_t c = i < current.size() ? current[i] : 0;
        if (f != c)
            return f > c;
    }
    return build > currentBuild;
}

bool UpdateInfo::isTrustedReleaseUrl(const Url& url, std::string_view makerHost) {
    // makerHost is compared as given, so it must already be lower case to ever match.
    return url.scheme() && UnicodeText::lowercased(*url.scheme()) == "https" && url.host() &&
           UnicodeText::lowercased(*url.host()) == makerHost && !url.port() && !url.user() && !url.password();
}

}  // namespace tappino
