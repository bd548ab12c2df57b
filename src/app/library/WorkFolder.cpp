/*
 * Helpers for work on disk: copying between open files with a size limit, fresh UUID text, private
 * work folders in the system temporary folder, and atomic replacement of a file. Each work folder
 * this process makes is recorded in one process-wide map with an open descriptor holding an
 * exclusive flock on it until releaseTempFolder closes that descriptor. replaceAtomically builds
 * on copyFileData, copying into a fresh file beside the target before renaming it into place.
 */
#include "app/library/WorkFolder.h"

#include "app/library/DurableFiles.h"
#include "core/SystemRandomSource.h"
#include "core/Uuid.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace tappino {

int copyFileData(int from, int to, std::int64_t limit) {
    char buffer[65536];
    std::int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        // The limit is checked before a chunk is written, so nothing past it reaches the target.
        // With a limit of 100 and a 150-byte first read, total is 150 and EFBIG returns before any
        // byte is written.
        total += n;
        if (total > limit)
            return EFBIG;
        // write may take only part of the chunk, so it loops until all n bytes are out, retrying
        // on EINTR.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += w;
        }
    }
}

std::string newUuidText(bool upperCase) {
    SystemRandomSource source;
    const Uuid uuid = Uuid::random(source);
    return upperCase ? uuid.upperText() : uuid.lowerText();
}

namespace {

// The work folders this process uses, each with an open descriptor that holds a lock on it: a
// start of the program clearing leftovers of an interrupted run passes a folder still locked.
struct HeldFolders {
    std::mutex mutex;
    std::map<std::string, int> descriptors;
};

HeldFolders& heldFolders() {
    static auto* const held = new HeldFolders;  // never destroyed: pool threads may still use it at exit
    return *held;
}

}  // namespace

std::optional<std::string> makePrivateTempFolder(std::string_view prefix) {
    const std::string path = QDir::tempPath().toStdString() + "/" + std::string(prefix) + newUuidText(true);
    if (::mkdir(path.c_str(), 0700) != 0)
        return std::nullopt;
    // A failed open or lock still returns the path; the folder is then simply not recorded as
    // held.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        HeldFolders& held = heldFolders();
        const std::lock_guard lock(held.mutex);
        held.descriptors[path] = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
    return path;
}

void releaseTempFolder(const std::string& path) {
    HeldFolders& held = heldFolders();
    const std::lock_guard lock(held.mutex);
    // A path that was never recorded, or was already released, is ignored.
    if (const auto it = held.descriptors.find(path); it != held.descriptors.end()) {
        ::close(it->second);
        held.descriptors.erase(it);
    }
}

bool isTempFolderInUse(const std::string& path) {
    return isBeingWritten(path);
}

std::optional<int> replaceAtomically(const std::string& from, const std::string& to) {
    std::string temp = temporaryPattern(to);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    // mkostemp fills in the pattern inside temp, so temp then names the created file, which the
    // unlink below depends on.
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    // The first error found is the one reported; later steps run only while err is still 0.
    int err = copyFileData(in, out, INT64_MAX);
    ::close(in);
    // mkostemp creates the file readable by its owner alone; it is widened to 0644 before taking
    // the target's place.
    if (!err && ::fchmod(out, 0644) != 0)
        err = errno;
    // close is checked because a write error may only show when the file is closed.
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err) {
        crashPoint("replace.beforeRename");
        err = renameDurably(temp, to);
    }
    if (err) {
        ::unlink(temp.c_str());
        return err;
    }
    return std::nullopt;
}

}  // namespace tappino
