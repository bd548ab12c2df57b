#include "app/library/ArchiveReader.h"

#include "app/library/DurableFiles.h"
#include "app/library/ToolProcess.h"
#include "app/library/WorkFolder.h"
#include "core/SoundSetArchiveRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

namespace tappino {

namespace {

// Copies at most limit bytes from the already opened source into a new file; 0, or the error
// number when the source turns out larger (EFBIG) or any read or write fails.
int copyBounded(int from, const std::string& to, std::int64_t limit) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int err = copyFileData(from, out, limit);
    if (::close(out) != 0 && err == 0)
        err = errno;
    return err;
}

}  // namespace

bool ArchiveReader::isRegularFile(const std::string& location) {
    struct stat st {};
    return ::lstat(location.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ArchiveReader::makeWorkDirectory(std::string_view prefix) {
    return makePrivateTempFolder(prefix);
}

std::variant<ArchiveContents, ArchiveReadError> ArchiveReader::read(const std::string& location,
                                                                    std::string_view manifestName,
                                                                    std::string_view prefix) {
    char resolvedBuffer[PATH_MAX];
    if (!::realpath(location.c_str(), resolvedBuffer))
        return ArchiveReadError::notAFile();
    const std::string resolved = resolvedBuffer;
    // One open for both the size check and the copy, so the file cannot grow or turn into
    // something else in between; non-blocking so a FIFO cannot hang us.
    const int source = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0)
        return ArchiveReadError::notAFile();
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(source);
        return ArchiveReadError::notAFile();
    }
    if (st.st_size > maxArchiveBytes) {
        ::close(source);
        return ArchiveReadError::rejected(ArchiveRejection::totalTooLarge());
    }
    const auto work = makeWorkDirectory(prefix);
    if (!work) {
        const int err = errno;
        ::close(source);
        return ArchiveReadError::workDirectoryFailed(err);
    }
    auto fail = [&](ArchiveReadError error) -> std::variant<ArchiveContents, ArchiveReadError> {
        removeWorkDirectory(*work);
        return error;
    };
    const std::string zip = *work + "/in.zip";
    const int copyError = copyBounded(source, zip, maxArchiveBytes);
    ::close(source);
    // A full or unwritable temporary folder is its own fault, not the archive's.
    if (copyError != 0 && folderCauseOf(copyError))
        return fail(ArchiveReadError::workDirectoryFailed(copyError));
    if (copyError != 0)
        return fail(ArchiveReadError::notAFile());

    const auto listing = listEntries(zip);
    if (!listing)
        return fail(ArchiveReadError::unreadableArchive());
    if (auto r = SoundSetArchiveRules::validateEntries(*listing, manifestName)) {
        return fail(ArchiveReadError::rejected(*r));
    }
    const std::string content = *work + "/content";
    if (::mkdir(content.c_str(), 0700) != 0)
        return fail(ArchiveReadError::workDirectoryFailed(errno));

    // -n never overwrites (no prompt on repeated names); -^ keeps control characters in names so
    // the rules see them instead of a silently altered name.
    auto tool = ToolProcess::start(extractTool, {"-qq", "-n", "-^", zip, "-d", content}, false);
    if (!tool)
        return fail(ArchiveReadError::unreadableArchive());
    while (!tool->poll()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Checked after every sleep, also when the tool ended during it.
        if (exceedsExtractionLimits(content)) {
            tool->terminate();
            return fail(ArchiveReadError::rejected(ArchiveRejection::totalTooLarge()));
        }
    }
    if (tool->wait() != 0)
        return fail(ArchiveReadError::unreadableArchive());

    std::vector<ArchiveEntry> walked;
    if (auto error = collectEntries(content, "", 0, walked))
        return fail(*error);
    if (auto r = SoundSetArchiveRules::validateEntries(walked, manifestName)) {
        return fail(ArchiveReadError::rejected(*r));
    }
    if (!matchesListing(*listing, walked))
        return fail(ArchiveReadError::contentMismatch());
    return ArchiveContents{*work, content, std::move(walked)};
}

}  // namespace tappino
