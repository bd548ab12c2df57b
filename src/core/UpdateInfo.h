#pragma once

#include "core/Url.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tappino {

// The update feed's record of the latest release.
struct UpdateInfo {
    std::string version;
    std::int64_t build = 0;
    Url url;
    std::optional<std::string> notes;

    static UpdateInfo make(std::string version, std::int64_t build, Url url,
                           std::optional<std::string> notes) {
        return {std::move(version), build, std::move(url), std::move(notes)};
    }

    // The record when the bytes are a feed object with a non-blank version and an https URL with a
    // host; none for anything else. Never throws.
    static std::optional<UpdateInfo> decode(std::string_view data);

    // Whether this release is newer than the running version and build.
    bool isNewer(std::string_view currentVersion, std::int64_t currentBuild) const;

    // The numbers of a dotted version as the comparison sees them.
    static std::vector<std::int64_t> versionComponents(std::string_view version);

    // Whether a release page may be offered: https in any case, the host equal to makerHost once
    // lower-cased (no subdomain), no port, no user and no password.
    static bool isTrustedReleaseUrl(const Url& url, std::string_view makerHost);

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

}  // namespace tappino
