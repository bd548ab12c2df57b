#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tappino {

// Why an archive is refused. Only the payload that belongs to the case is ever set, so plain
// member-wise equality compares case and payload.
class ArchiveRejection {
  public:
    enum class Case {
        disallowedPath,
        symlink,
        tooLarge,
        manifestReferencesMissingFile,
        unsupportedFormatVersion,
        missingManifest,
        tooManySounds,
        totalTooLarge,
    };

    static ArchiveRejection disallowedPath(std::string path) {
        return {Case::disallowedPath, std::move(path)};
    }
    static ArchiveRejection symlink(std::string path) { return {Case::symlink, std::move(path)}; }
    static ArchiveRejection tooLarge(std::string path) { return {Case::tooLarge, std::move(path)}; }
    static ArchiveRejection manifestReferencesMissingFile(std::string file) {
        return {Case::manifestReferencesMissingFile, std::move(file)};
    }
    static ArchiveRejection unsupportedFormatVersion(std::int64_t version) {
        return {Case::unsupportedFormatVersion, {}, version};
    }
    static ArchiveRejection missingManifest() { return {Case::missingManifest}; }
    static ArchiveRejection tooManySounds() { return {Case::tooManySounds}; }
    static ArchiveRejection totalTooLarge() { return {Case::totalTooLarge}; }

    Case rejectionCase() const { return m_case; }
    // The entry's path, or the manifest's file path; empty for the other cases.
    const std::string& path() const { return m_path; }
    // The manifest's version number for unsupportedFormatVersion; 0 otherwise.
    std::int64_t formatVersion() const { return m_formatVersion; }

    friend bool operator==(const ArchiveRejection&, const ArchiveRejection&) = default;

  private:
    ArchiveRejection(Case c, std::string path = {}, std::int64_t version = 0)
        : m_case(c), m_path(std::move(path)), m_formatVersion(version) {}

    Case m_case;
    std::string m_path;
    std::int64_t m_formatVersion;
};

}  // namespace tappino
