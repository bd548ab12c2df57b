/*
 * Opens a sound-set archive and checks it before anything is imported. The archive is extracted
 * into a work directory, and its manifest is read under a byte limit, parsed and validated against
 * the archive's entries. Every sound that is not built in and not repeated must then decode as
 * audio. The result holds the set's name, a count, the total seconds and the manifest, and its
 * work directory stays for the import to use. Every failure removes the work directory before the
 * error is returned.
 */
#include "app/library/SoundSetArchive.h"

#include "app/library/ArchiveReader.h"
#include "app/library/AudioDecoder.h"
#include "core/BuiltInSounds.h"
#include "core/Lasting.h"
#include "core/SoundSetArchiveRules.h"
#include "core/UnicodeText.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <set>

namespace tappino {

namespace {

// The manifest's bytes, read through one no-follow open and never more than the limit allows.
std::optional<std::string> readManifest(const std::string& path) {
    constexpr auto limit = SoundSetArchiveRules::maxManifestBytes;
    // Checking the path first keeps a FIFO or a link from being opened; O_NOFOLLOW and O_NONBLOCK
    // cover a path that is swapped before the open.
    if (!ArchiveReader::isRegularFile(path))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // fstat checks the descriptor that is actually read, not the path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is also enforced while reading, since the file can grow after fstat; for
        // example, with 10 bytes left under the limit, a read of 20 bytes rejects the file.
        if (n < 0 || static_cast<std::int64_t>(data.size()) + n > limit) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// Seconds of audio the file holds, counted from decoded frames only and never past a little more
// than 2.0 s (the preview counts each sound as at most 2.0 s anyway). Nothing when it is not audio.
std::optional<double> decodedSeconds(const std::string& path) {
    auto decoder = AudioDecoder::open(path);
    if (!decoder || decoder->sampleRate() <= 0)
        return std::nullopt;
    const auto rate = decoder->sampleRate();
    // At 44100 Hz this asks for 88201 frames, which caps the result at about 2.00002 s.
    const auto frames = decoder->decodeMono(static_cast<std::int64_t>(std::ceil(2.0 * rate)) + 1);
    if (!frames)
        return std::nullopt;
    // A file that decodes to zero frames gives 0.0, and the caller rejects it.
    return static_cast<double>(frames->size()) / rate;
}

}  // namespace

const std::string& SoundSetArchive::defaultSetName() {
    // Translated on the first call and kept for the rest of the run, since the static is
    // initialised only once.
    static const std::string& text = lasting<std::string>(
        QCoreApplication::translate("SoundSetArchive", "取り込んだセット").toStdString());
    return text;
}

const std::string& SoundSetArchive::defaultSoundName() {
    static const std::string& text =
        lasting<std::string>(QCoreApplication::translate("SoundSetArchive", "取り込んだ音").toStdString());
    return text;
}

// Trims the name, cuts it to maxNameCharacters characters and trims again; for example, "  Drums
// " gives "Drums". A blank name gives the fallback.
std::string SoundSetArchive::archiveName(std::string_view name, const std::string& fallback) {
    const std::string trimmed = UnicodeText::trimmed(name);
    if (trimmed.empty())
        return fallback;
    // A cut that lands on white space would leave it at the end, to be trimmed at the next load.
    return UnicodeText::trimmed(UnicodeText::prefixCharacters(trimmed, maxNameCharacters));
}

SoundSetArchive::PreviewResult SoundSetArchive::preview(const std::string& location) {
    auto read = ArchiveReader::read(location, manifestName, workFolderPrefix);
    if (const auto* error = std::get_if<ArchiveReadError>(&read))
        return SoundSetImportError::fromReadError(*error);
    auto& contents = std::get<ArchiveContents>(read);
    // Every error after a successful read goes through this lambda, so that the extracted files
    // are removed.
    auto fail = [&](SoundSetImportError error) -> PreviewResult {
        ArchiveReader::removeWorkDirectory(contents.workDirectory);
        return error;
    };

    const auto data = readManifest(contents.contentRoot + "/" + std::string(manifestName));
    if (!data)
        return fail(SoundSetImportError::unreadableManifest());
    auto manifest = SoundSetManifest::fromData(*data);
    if (!manifest)
        return fail(SoundSetImportError::unreadableManifest());
    if (auto rejection = SoundSetArchiveRules::validateManifest(*manifest, contents.entries))
        return fail(SoundSetImportError::rejected(std::move(*rejection)));

    const auto& builtInIDs = BuiltInSounds::soundIDs();
    std::set<std::string> seen;
    std::vector<ManifestSound> kept;
    double total = 0.0;
    for (const auto& sound : manifest->sounds) {
        // A built-in id stays a reference to the built-in sound; of two sounds with one id the
        // first wins.
        if (builtInIDs.count(sound.id) != 0 || !seen.insert(sound.id).second)
            continue;
        const std::string file = contents.contentRoot + "/" + sound.file;
        // A single unreadable sound fails the whole preview, not just that sound.
        if (!ArchiveReader::isRegularFile(file))
            return fail(SoundSetImportError::unreadableSound(sound.name));
        const auto seconds = decodedSeconds(file);
        if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0)
            return fail(SoundSetImportError::unreadableSound(sound.name));
        // Each sound adds at most 2.0 s; for example, sounds of 0.5 s and 3 s give a total of 2.5.
        total += std::min(*seconds, 2.0);
        kept.push_back(sound);
    }

    SoundSetPreview result;
    result.name = archiveName(manifest->name, defaultSetName());
    result.soundCount = static_cast<int>(kept.size());
    result.totalSeconds = total;
    // The work directory is handed on to convertSounds, which removes it.
    result.workDirectory = contents.workDirectory;
    result.contentRoot = contents.contentRoot;
    result.manifest = std::move(*manifest);
    result.sounds = std::move(kept);
    return result;
}

}  // namespace tappino
