#pragma once

#include "core/ArchiveEntry.h"
#include "core/ArchiveRejection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tappino {

// Why reading an archive failed.
struct ArchiveReadError {
    enum class Case { rejected, notAFile, unreadableArchive, contentMismatch, workDirectoryFailed };
    Case kind = Case::unreadableArchive;
    std::optional<ArchiveRejection> rejection;  // only for `rejected`
    // For workDirectoryFailed: the error number that writing into the temporary folder met.
    int error = 0;

    static ArchiveReadError rejected(ArchiveRejection r) { return {Case::rejected, std::move(r)}; }
    static ArchiveReadError notAFile() { return {Case::notAFile, std::nullopt}; }
    static ArchiveReadError unreadableArchive() { return {Case::unreadableArchive, std::nullopt}; }
    static ArchiveReadError contentMismatch() { return {Case::contentMismatch, std::nullopt}; }
    static ArchiveReadError workDirectoryFailed(int error = 0) {
        return {Case::workDirectoryFailed, std::nullopt, error};
    }
    friend bool operator==(const ArchiveReadError&, const ArchiveReadError&) = default;
};

// A successfully read archive. Its owner must remove workDirectory.
struct ArchiveContents {
    std::string workDirectory;
    std::string contentRoot;
    std::vector<ArchiveEntry> entries;
};

// Reads zip archives that come from other people without trusting them: a private copy, a
// listing checked against the rules before extraction, a watchdog during extraction, and the
// extracted tree walked (never following links), checked again and compared with the listing.
// The zip tools themselves do all zip work.
class ArchiveReader {
  public:
    static constexpr std::int64_t maxArchiveBytes = 115'343'360;
    static constexpr std::size_t maxListingBytes = 1'048'576;
    static constexpr std::int64_t maxListedEntries = 216;
    static constexpr int maxExtractedItems = 432;
    static constexpr std::int64_t maxExtractedBytes = 106'954'752;
    static constexpr int maxFolderDepth = 3;
    static constexpr std::size_t maxWalkedEntries = 216;

    static std::variant<ArchiveContents, ArchiveReadError> read(const std::string& location,
                                                                std::string_view manifestName,
                                                                std::string_view prefix);

    // A new, empty, owner-only folder in the temporary folder: prefix followed by a fresh UUID.
    static std::optional<std::string> makeWorkDirectory(std::string_view prefix);
    // Makes the tree deletable, then deletes it; failures are ignored.
    static void removeWorkDirectory(const std::string& folder);
    static void makeRemovable(const std::string& folder);
    // True only for a regular file that is not a symbolic link.
    static bool isRegularFile(const std::string& location);

    static std::optional<std::vector<ArchiveEntry>> listEntries(const std::string& zip);
    static std::optional<std::vector<ArchiveEntry>> parseListing(std::string_view text);
    static std::optional<ArchiveEntry> parseEntryLine(std::string_view line);
    static std::optional<ArchiveReadError> collectEntries(const std::string& folder,
                                                          const std::string& prefix, int depth,
                                                          std::vector<ArchiveEntry>& entries);
    static bool matchesListing(const std::vector<ArchiveEntry>& listed,
                               const std::vector<ArchiveEntry>& extracted);
    static bool exceedsExtractionLimits(const std::string& contentFolder);

    static constexpr const char* listingTool = "/usr/bin/zipinfo";
    static constexpr const char* extractTool = "/usr/bin/unzip";
    static constexpr const char* packTool = "/usr/bin/zip";
};

}  // namespace tappino
