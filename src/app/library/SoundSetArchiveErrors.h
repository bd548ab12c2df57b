#pragma once

#include "app/library/DurableFiles.h"
#include "core/ArchiveRejection.h"

#include <optional>
#include <string>
#include <variant>

namespace tappino {

struct ArchiveReadError;

// Why a sound-set archive could not be previewed or imported. Each case has a fixed message.
class SoundSetImportError {
  public:
    enum class Case {
        rejected,
        unreadableSound,
        notAFile,
        unreadableArchive,
        contentMismatch,
        unreadableManifest,
        importFailed,
        busy,
        folderFull,
        folderNotWritable,
    };

    static SoundSetImportError rejected(ArchiveRejection r) { return {Case::rejected, std::move(r), {}}; }
    // The sound's name as the manifest writes it.
    static SoundSetImportError unreadableSound(std::string name) {
        return {Case::unreadableSound, std::nullopt, std::move(name)};
    }
    static SoundSetImportError notAFile() { return {Case::notAFile}; }
    static SoundSetImportError unreadableArchive() { return {Case::unreadableArchive}; }
    static SoundSetImportError contentMismatch() { return {Case::contentMismatch}; }
    static SoundSetImportError unreadableManifest() { return {Case::unreadableManifest}; }
    static SoundSetImportError importFailed() { return {Case::importFailed}; }
    static SoundSetImportError busy() { return {Case::busy}; }
    // The folder written into (the temporary or the sounds folder) is full or cannot be written;
    // the error number decides which, and any other error fails the import as a whole.
    static SoundSetImportError folderProblem(int error, const std::string& folder);
    // A failed read of the archive: each case keeps its meaning, except that a work folder that
    // could not be made fails the import as a whole.
    static SoundSetImportError fromReadError(const ArchiveReadError& error);

    Case errorCase() const { return m_case; }
    const std::optional<ArchiveRejection>& rejection() const { return m_rejection; }
    // The sound's name for unreadableSound, the folder for folderFull and folderNotWritable.
    const std::string& soundName() const { return m_soundName; }

    // The text shown to the user, looked up for the current locale each time. The paths and
    // numbers that rejections carry never appear in it.
    std::string message() const;

    friend bool operator==(const SoundSetImportError&, const SoundSetImportError&) = default;

  private:
    SoundSetImportError(Case c, std::optional<ArchiveRejection> r = std::nullopt, std::string name = {})
        : m_case(c), m_rejection(std::move(r)), m_soundName(std::move(name)) {}

    Case m_case;
    std::optional<ArchiveRejection> m_rejection;
    std::string m_soundName;
};

// Why a sound set could not be exported.
class SoundSetExportError {
  public:
    enum class Case { soundFileMissing, setNotFound, zipFailed };

    static SoundSetExportError soundFileMissing(std::string name) {
        return {Case::soundFileMissing, std::move(name)};
    }
    static SoundSetExportError setNotFound() { return {Case::setNotFound}; }
    static SoundSetExportError zipFailed() { return {Case::zipFailed}; }

    Case errorCase() const { return m_case; }
    // The custom sound's name for soundFileMissing; empty otherwise.
    const std::string& soundName() const { return m_soundName; }
    // Looked up for the current locale each time.
    std::string errorDescription() const;

    friend bool operator==(const SoundSetExportError&, const SoundSetExportError&) = default;

  private:
    SoundSetExportError(Case c, std::string name = {}) : m_case(c), m_soundName(std::move(name)) {}

    Case m_case;
    std::string m_soundName;
};

// A file operation of the export failed. A full or unwritable folder is named in Japanese; any
// other error keeps the system's own description.
struct PlatformFileError {
    std::string description;
    static PlatformFileError fromError(int error, const std::string& folder);
    friend bool operator==(const PlatformFileError&, const PlatformFileError&) = default;
};

using SoundSetExportFailure = std::variant<SoundSetExportError, PlatformFileError>;

// The text to show for a failed export.
std::string exportFailureDescription(const SoundSetExportFailure& failure);

}  // namespace tappino
