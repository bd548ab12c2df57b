/*
 * Checks the member list of a sound-set archive. classify allows only the manifest at the top, the
 * sounds folder and sound files directly inside that folder. validateEntries applies classify to
 * each entry and adds a case- and normalisation-insensitive duplicate check and size and count
 * limits. validateManifest runs those checks with the default manifest name, then requires each
 * sound the manifest lists to be an allowed path that exists as a file. validateFileReference does
 * the same for one optional path.
 */
#include "core/SoundSetArchiveRules.h"

#include "core/SoundSetManifest.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tappino {

namespace {

// Any path part longer than this many bytes is refused.
constexpr std::size_t maxNameBytes = 255;

std::string_view withoutTrailingSlash(std::string_view path) {
    // Only one trailing slash is removed, so "a//" keeps one.
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

bool isAllowedExtension(std::string_view extension) {
    // The case of the extension is ignored: the lower-cased text is looked up in
    // allowedExtensions.
    const std::string lower = UnicodeText::lowercased(extension);
    const auto& allowed = SoundSetArchiveRules::allowedExtensions;
    return std::find(allowed.begin(), allowed.end(), lower) != allowed.end();
}

bool isAllowedSoundFileName(std::string_view name) {
    // front() needs a non-empty name, which classify ensures because it passes only non-empty
    // parts. Names starting with a dot, such as ".x.wav", are refused.
    if (name.front() == '.')
        return false;
    const auto dot = name.rfind('.');
    // The last dot decides: "a.b.wav" is judged by "wav", and a name without a dot is refused.
    return dot != std::string_view::npos && isAllowedExtension(name.substr(dot + 1));
}

// The paths of the members that are not folders, compared byte for byte.
std::unordered_set<std::string> filePaths(const std::vector<ArchiveEntry>& entries) {
    std::unordered_set<std::string> paths;
    for (const auto& entry : entries) {
        // Folders are left out, so a manifest entry naming a folder is not found.
        if (!entry.isDirectory)
            paths.emplace(withoutTrailingSlash(entry.path));
    }
    return paths;
}

}  // namespace

bool SoundSetArchiveRules::hasControlCharacter(std::string_view path) {
    // In UTF-8 the bytes below 0x80 stand only for themselves, so a byte test sees every such scalar.
    return std::any_of(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0 to 31 and 127 count as control characters.
        return byte < 32 || byte == 127;
    });
}

ArchivePathKind SoundSetArchiveRules::classify(std::string_view path, bool isDirectory,
                                               std::string_view manifestName) {
    // A trailing slash is allowed only on directory entries.
    if (!path.empty() && path.back() == '/') {
        if (!isDirectory)
            return ArchivePathKind::disallowed;
        path.remove_suffix(1);
    }
    // Empty, absolute, backslashed and invalid UTF-8 paths are refused before the path is split.
    if (hasControlCharacter(path) || path.empty() || path.front() == '/' ||
        path.find('\\') != std::string_view::npos || !UnicodeText::isValidUtf8(path)) {
        return ArchivePathKind::disallowed;
    }

    // Split at every "/", keeping empty parts; more than two parts is never allowed, so stop at three.
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const auto part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // For example, "sounds//a.wav" splits into "sounds", "" and "a.wav", and is refused at the
        // empty part.
        if (part.empty() || part == "." || part == ".." || part.size() > maxNameBytes)
            return ArchivePathKind::disallowed;
        // Reaching a third part means the path has at least three parts; for example,
        // "sounds/x/a.wav" is refused here.
        if (count == parts.size())
            return ArchivePathKind::disallowed;
        parts[count++] = part;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }

    if (count == 1) {
        // A directory named like the manifest, or a file named like the sounds folder, falls
        // through to disallowed.
        if (parts[0] == manifestName && !isDirectory)
            return ArchivePathKind::manifest;
        if (parts[0] == soundsFolder && isDirectory)
            return ArchivePathKind::soundsDirectory;
        return ArchivePathKind::disallowed;
    }
    // A sound file must be a file at exactly sounds/<name> with an allowed name.
    if (count == 2 && parts[0] == soundsFolder && !isDirectory && isAllowedSoundFileName(parts[1]))
        return ArchivePathKind::soundFile;
    return ArchivePathKind::disallowed;
}

std::optional<ArchiveRejection> SoundSetArchiveRules::validateEntries(
    const std::vector<ArchiveEntry>& entries, std::string_view manifestName) {
    std::unordered_set<std::string> seenKeys;
    seenKeys.reserve(entries.size());
    std::int64_t total = 0;
    std::int64_t soundCount = 0;
    bool manifestSeen = false;

    for (const auto& entry : entries) {
        if (entry.isSymlink)
            return ArchiveRejection::symlink(entry.path);
        const auto kind = classify(entry.path, entry.isDirectory, manifestName);
        if (kind == ArchivePathKind::disallowed)
            return ArchiveRejection::disallowedPath(entry.path);
        // Keys are NFC-normalised and lower-cased, so "sounds/A.wav" after "sounds/a.wav", or a
        // decomposed form after a composed one, is refused as a duplicate.
        if (!seenKeys.insert(UnicodeText::lowercased(UnicodeText::nfc(withoutTrailingSlash(entry.path))))
                 .second)
            return ArchiveRejection::disallowedPath(entry.path);
        // A directory entry with a non-zero size is refused as too large.
        if (entry.isDirectory && entry.size != 0)
            return ArchiveRejection::tooLarge(entry.path);
        switch (kind) {
            case ArchivePathKind::manifest:
                if (entry.size > maxManifestBytes)
                    return ArchiveRejection::tooLarge(entry.path);
                manifestSeen = true;
                break;
            case ArchivePathKind::soundFile:
                // A sound is counted before its size check; the count limit is checked only after
                // the loop.
                ++soundCount;
                if (entry.size > maxSoundBytes)
                    return ArchiveRejection::tooLarge(entry.path);
                break;
            case ArchivePathKind::soundsDirectory:
            case ArchivePathKind::disallowed:
                break;
        }
        // Zero and negative sizes add nothing to the total.
        if (entry.size > 0) {
            // total never exceeds the limit here, so this comparison cannot overflow.
            if (entry.size > maxTotalBytes - total)
                return ArchiveRejection::totalTooLarge();
            total += entry.size;
        }
    }
    // These two checks run only after every entry has passed its own checks, so a rejection of an
    // earlier entry is reported first.
    if (!manifestSeen)
        return ArchiveRejection::missingManifest();
    if (soundCount > maxSounds)
        return ArchiveRejection::tooManySounds();
    return std::nullopt;
}

std::optional<ArchiveRejection> SoundSetArchiveRules::validateManifest(
    const SoundSetManifest& manifest, const std::vector<ArchiveEntry>& entries) {
    // Entry problems are reported before any problem in the manifest itself.
    if (auto rejection = validateEntries(entries, defaultManifestName))
        return rejection;
    if (manifest.formatVersion != SoundSetManifest::currentFormatVersion)
        return ArchiveRejection::unsupportedFormatVersion(manifest.formatVersion);
    // This limit applies to the manifest's list of sounds, apart from the count of sound files in
    // the archive.
    if (manifest.sounds.size() > static_cast<std::size_t>(maxSounds))
        return ArchiveRejection::tooManySounds();
    const auto files = filePaths(entries);
    for (const auto& sound : manifest.sounds) {
        // Each listed file must match a file entry byte for byte, apart from a trailing slash on
        // the entry; the case-insensitive keys are not used here.
        if (!isAllowedSoundPath(sound.file) || files.count(sound.file) == 0)
            return ArchiveRejection::manifestReferencesMissingFile(sound.file);
    }
    return std::nullopt;
}

bool SoundSetArchiveRules::isAllowedSoundPath(std::string_view path) {
    // Checked with the default manifest name, so a path equal to that name classifies as the
    // manifest and is not a sound path.
    return classify(path, false, defaultManifestName) == ArchivePathKind::soundFile;
}

std::optional<ArchiveRejection> SoundSetArchiveRules::validateFileReference(
    const std::optional<std::string>& path, const std::vector<ArchiveEntry>& entries) {
    // No path means there is nothing to check.
    if (!path)
        return std::nullopt;
    // The set of file paths is rebuilt on every call.
    if (!isAllowedSoundPath(*path) || filePaths(entries).count(*path) == 0)
        return ArchiveRejection::manifestReferencesMissingFile(*path);
    return std::nullopt;
}

}  // namespace tappino
