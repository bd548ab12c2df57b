#include "core/UpdateInfo.h"

#include <algorithm>

namespace tappino {

namespace {

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

bool UpdateInfo::isNewer(std::string_view currentVersion, std::int64_t currentBuild) const {
    const auto feed = versionComponents(version);
    const auto current = versionComponents(currentVersion);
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
    // The parser keeps schemes and hosts ASCII, so ASCII lower-casing is the whole of it.
    return url.scheme() && asciiLowercased(*url.scheme()) == "https" && url.host() &&
           asciiLowercased(*url.host()) == makerHost && !url.port() && !url.user() && !url.password();
}

}  // namespace tappino
