/*
 * Exports a sound set as a zip archive. The set's settings are resolved against the library, and
 * every custom sound id they refer to is collected. Each of those sounds is copied into a fresh
 * work folder under set/sounds, next to a manifest.json that lists them. ArchiveWriter then zips
 * the set folder to the destination. Every return after the work folder exists goes through fail
 * or the final cleanup, so the work folder is removed whatever happens. File errors name the
 * folder to blame: the temporary folder for writes into the work folder, the sounds folder for
 * reads, and the destination's folder for the zip.
 */
#include "app/library/SoundSetArchive.h"

#include "app/labels/DisplayLabels.h"
#include "app/library/ArchiveReader.h"
#include "app/library/ArchiveWriter.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/WorkFolder.h"
#include "core/CustomSound.h"
#include "core/KeyKind.h"

#include <QDir>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tappino {

namespace {

// Copies a sound file without following a link at its place. Nothing on success, else the error
// number and whether it came from the side written to.
struct CopyError {
    int error = 0;
    bool writing = false;
};
std::optional<CopyError> copyWithoutFollowing(const std::string& from, const std::string& to) {
    // O_NOFOLLOW fails the open when the path itself is a link. O_NONBLOCK keeps the open of a
    // FIFO or device from waiting, so the fstat check below can reject it.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return CopyError{errno, false};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return CopyError{EINVAL, false};
    }
    // O_EXCL fails if the target already exists, so two library sounds with the same file name
    // cannot silently overwrite each other.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return CopyError{err, true};
    }
    int err = 0;
    for (;;) {
        // The kernel copies up to 1 MiB per call. A return of 0 means the end of the source was
        // reached. EINTR retries, and any other error ends the loop with that error.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 20, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            // Another file system, or one that cannot copy by itself: copy the rest by reading.
            err = copyFileData(in, out, INT64_MAX);
            break;
        }
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
    }
    ::close(in);
    // A failed close of the written file is reported only when nothing failed before it, so the
    // first error is the one kept.
    if (::close(out) != 0 && err == 0)
        err = errno;
    // Once both files are open, every error counts as the writing side's, and so blames the work
    // folder.
    if (err)
        return CopyError{err, true};
    return std::nullopt;
}

int writeText(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int err = 0;
    // Partial writes continue from where they stopped, and EINTR is retried. The result is 0 on
    // success or the first errno.
    for (std::size_t done = 0; done < text.size() && !err;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    return err;
}

}  // namespace

std::vector<std::string> SoundSetArchive::referencedSoundIDs(const DeciderSettings& settings) {
    std::vector<std::string> ids{settings.englishSound, settings.accentSound};
    if (settings.japaneseSound)
        ids.push_back(*settings.japaneseSound);
    ids.insert(ids.end(), settings.englishVariants.begin(), settings.englishVariants.end());
    ids.insert(ids.end(), settings.japaneseVariants.begin(), settings.japaneseVariants.end());
    std::vector<std::pair<std::string_view, std::string>> special;
    for (const auto& [key, sound] : settings.specialKeys)
        special.emplace_back(specialKeyRawValue(key), sound.sound);
    // The special keys are sorted by their raw text, so the order of the ids does not depend on
    // how the settings' map orders its keys.
    std::sort(special.begin(), special.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : special)
        ids.push_back(entry.second);
    if (settings.marginBell)
        ids.push_back(settings.marginBell->sound);
    if (settings.keySoundsBase)
        ids.push_back(*settings.keySoundsBase);
    for (const auto& entry : settings.keySounds)  // the map is ordered by key code
        ids.push_back(entry.second);
    return ids;
}

std::optional<SoundSetExportFailure> SoundSetArchive::exportSet(const SoundSet& set,
                                                                const CustomSoundStore& store,
                                                                const std::string& destination) {
    const auto& library = store.library.sounds;
    // Resolving against the library's known ids comes first, so only the ids the resolved settings
    // still use are exported.
    const DeciderSettings settings = set.settings().resolved(CustomSound::knownSoundIDs(library));
    std::set<std::string> wanted;
    for (auto& id : referencedSoundIDs(settings)) {
        // Built-in ids are left out, and the set removes repeats, so a sound used by several keys
        // is copied once.
        if (CustomSound::isCustomID(id))
            wanted.insert(std::move(id));
    }

    const std::string tempFolder = QDir::tempPath().toStdString();
    const auto work = ArchiveReader::makeWorkDirectory(workFolderPrefix);
    if (!work)
        return PlatformFileError::fromError(errno != 0 ? errno : EIO, tempFolder);
    auto fail = [&](SoundSetExportFailure failure) -> std::optional<SoundSetExportFailure> {
        ArchiveReader::removeWorkDirectory(*work);
        return failure;
    };

    // Archive layout: manifest.json at the top of set, with the sound files under set/sounds. Only
    // set is zipped, and the work folder around it holds the zip tool's own files.
    const std::string root = *work + "/set";
    const std::string soundsFolder = root + "/sounds";
    std::error_code ec;
    std::filesystem::create_directories(soundsFolder, ec);
    if (ec)
        return fail(PlatformFileError::fromError(ec.value(), tempFolder));

    std::vector<ManifestSound> sounds;
    for (const auto& sound : library) {
        // The manifest lists sounds in library order, not reference order. An id that is wanted
        // but missing from the library is left out without an error.
        if (wanted.count(sound.id()) == 0)
            continue;
        const auto file = store.fileURL(sound);
        if (!file || !ArchiveReader::isRegularFile(*file))
            return fail(SoundSetExportError::soundFileMissing(sound.name()));
        if (const auto err = copyWithoutFollowing(*file, soundsFolder + "/" + sound.fileName())) {
            // A failed write blames the temporary folder, and a failed read blames the store's
            // sounds folder.
            return fail(
                PlatformFileError::fromError(err->error, err->writing ? tempFolder : store.directory()));
        }
        // The manifest path is relative to the set folder and matches the name the file was copied
        // to.
        sounds.push_back(ManifestSound::make(sound.id(), sound.name(), "sounds/" + sound.fileName(),
                                             sound.gain(), sound.pitch()));
    }

    const auto manifest =
        SoundSetManifest::make(SoundSetManifest::currentFormatVersion, soundSetDisplayName(set).toStdString(),
                               settings, std::move(sounds));
    const auto encoded = manifest.encode();
    if (!encoded)
        return fail(PlatformFileError::fromError(EINVAL, tempFolder));
    // The plain json type keeps object keys sorted, at every level.
    const std::string text =
        nlohmann::json(*encoded).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const int err = writeText(root + "/" + std::string(manifestName), text))
        return fail(PlatformFileError::fromError(err, tempFolder));

    if (const auto failure = ArchiveWriter::createZip(root, *work, destination)) {
        // Only a platform failure is blamed on the destination's folder; any other zip failure
        // gets the generic export failure.
        if (failure->fromPlatform)
            return fail(PlatformFileError::fromError(failure->error, folderOf(destination)));
        return fail(SoundSetExportError::zipFailed());
    }
    // On success the work folder is also removed; the archive now lives only at the destination.
    ArchiveReader::removeWorkDirectory(*work);
    return std::nullopt;
}

}  // namespace tappino
