#pragma once

#include "core/ArchiveEntry.h"
#include "core/ArchiveRejection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

struct SoundSetManifest;

// What one member path of a sound-set archive is.
enum class ArchivePathKind { manifest, soundsDirectory, soundFile, disallowed };

// The platform-free rules every sound-set archive must pass before anything of it is imported.
// Each check returns the first rejection it finds, in a fixed order, or nothing.
class SoundSetArchiveRules {
  public:
    static constexpr std::int64_t maxManifestBytes = 1'048'576;
    static constexpr std::int64_t maxSoundBytes = 10'485'760;
    static constexpr std::int64_t maxTotalBytes = 104'857'600;
    static constexpr std::int64_t maxSounds = 200;
    static constexpr std::array<std::string_view, 6> allowedExtensions{"caf", "wav", "aiff",
                                                                       "aif", "mp3", "m4a"};
    static constexpr std::string_view soundsFolder = "sounds";
    static constexpr std::string_view defaultManifestName = "manifest.json";

    SoundSetArchiveRules() = delete;

    static ArchivePathKind classify(std::string_view path, bool isDirectory,
                                    std::string_view manifestName = defaultManifestName);
    static std::optional<ArchiveRejection> validateEntries(
        const std::vector<ArchiveEntry>& entries, std::string_view manifestName = defaultManifestName);
    static std::optional<ArchiveRejection> validateManifest(const SoundSetManifest& manifest,
                                                            const std::vector<ArchiveEntry>& entries);
    static bool isAllowedSoundPath(std::string_view path);
    static std::optional<ArchiveRejection> validateFileReference(const std::optional<std::string>& path,
                                                                 const std::vector<ArchiveEntry>& entries);
    // Whether any character of the path is below U+0020 or is U+007F.
    static bool hasControlCharacter(std::string_view path);
};

}  // namespace tappino
