/*
 * Durable file work for the stores: a write goes to a hidden temporary beside its target, is
 * flushed, renamed over it and the folder flushed, while reads take only regular files under a
 * byte limit. A temporary holds an exclusive flock while it is written, which isBeingWritten
 * probes. Error numbers map to folder problems behind the translated alerts, and crashPoint marks
 * each step so tests can watch the order or stop the process there.
 */
#include "app/library/DurableFiles.h"

#include <QCoreApplication>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tappino {

namespace {

// Translates first, then puts the folder, with home shown as "~", in place of each literal %1.
std::string tr(const char* text, const std::string& folder) {
    QString s = QCoreApplication::translate("DurableFiles", text);
    s.replace(QStringLiteral("%1"), QString::fromStdString(displayFolder(folder)));
    return s.toStdString();
}

// Loops because write may take fewer bytes than asked; an interrupted call is retried, and any
// other failure returns its errno.
int writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// crashPoint calls the observer while holding this non-recursive mutex, so an observer must not
// call setStepObserver.
std::mutex observerMutex;
std::function<void(std::string_view)>& stepObserver() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

}  // namespace

// Full disks and quotas count as full, and permission, read-only and path-kind errors as not
// writable; others such as EIO say nothing about the folder.
std::optional<FolderProblem::Cause> folderCauseOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return FolderProblem::Cause::full;
        case EROFS:
        case EACCES:
        case EPERM:
        case ENOTDIR:
        case EEXIST:
        case EISDIR:
            return FolderProblem::Cause::notWritable;
        default:
            return std::nullopt;
    }
}

std::optional<FolderProblem> folderProblemOf(int error, const std::string& folder) {
    if (const auto cause = folderCauseOf(error))
        return FolderProblem{*cause, folder};
    return std::nullopt;
}

// An unset or one-character HOME is ignored, and the match must end at a slash: with HOME=/home/a,
// /home/a/x gives ~/x but /home/ab stays as it is.
std::string displayFolder(const std::string& folder) {
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    if (h.size() > 1 && folder.starts_with(h) && (folder.size() == h.size() || folder[h.size()] == '/'))
        return "~" + folder.substr(h.size());
    return folder;
}

std::string folderProblemText(const FolderProblem& problem) {
    switch (problem.cause) {
        case FolderProblem::Cause::full:
            return tr("フォルダ「%1」に空きがありません", problem.folder);
        case FolderProblem::Cause::notWritable:
            return tr("フォルダ「%1」に書き込めません", problem.folder);
    }
    return {};
}

std::string saveProblemMessage(const FolderProblem& problem) {
    return tr("設定を保存できません（%1）", problem.folder);
}

std::string saveProblemDetail(const FolderProblem& problem) {
    switch (problem.cause) {
        case FolderProblem::Cause::full:
            return tr("フォルダ「%1」に空きがありません。空きを作ると、次の変更のときに保存します。",
                      problem.folder);
        case FolderProblem::Cause::notWritable:
            return tr("フォルダ「%1」に書き込めません。書き込めるようにすると、次の変更のときに保存します。",
                      problem.folder);
    }
    return {};
}

// Each line fills %1 with the count and %2 with the limit; nothing comes back when all four counts
// are zero.
std::optional<std::pair<std::string, std::string>> trimmedStoresMessage(const TrimmedStores& t) {
    const auto line = [](const char* text, std::size_t count, std::size_t limit) {
        return QCoreApplication::translate("DurableFiles", text)
                   .arg(QString::number(count), QString::number(limit))
                   .toStdString() +
               "\n";
    };
    std::string detail;
    if (t.droppedSounds > 0)
        detail += line("自分の音 %1 件を読み込めませんでした（重複や壊れた記録、%2 件を超えた分）。",
                       t.droppedSounds, t.maxSounds);
    if (t.shortenedSoundNames > 0)
        detail +=
            line("自分の音の名前 %1 件を先頭 %2 文字に短くしました。", t.shortenedSoundNames, t.maxSoundName);
    if (t.droppedSets > 0)
        detail += line("保存したセット %1 件を読み込めませんでした（重複や壊れた記録、%2 件を超えた分）。",
                       t.droppedSets, t.maxSets);
    if (t.shortenedSetNames > 0)
        detail += line("セットの名前 %1 件を先頭 %2 文字に短くしました。", t.shortenedSetNames, t.maxSetName);
    if (detail.empty())
        return std::nullopt;
    detail += QCoreApplication::translate("DurableFiles",
                                          "読み込めた分はそのまま使えます。次に変更を保存するときは、元の設定"
                                          "ファイルを同じフォルダに「.bak」を付けた名前で残します。")
                  .toStdString();
    return std::pair{
        QCoreApplication::translate("DurableFiles", "保存されていた内容の一部を読み込めませんでした")
            .toStdString(),
        detail};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkostemp needs the six trailing X: "/d/s.json" gives "/d/.s.json.part-XXXXXX", in the same
// folder so the later rename stays within one file system.
std::string temporaryPattern(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = folderOf(path);
    return folder + "/." + name + ".part-XXXXXX";
}

bool isTemporaryName(std::string_view fileName) {
    const std::size_t at = fileName.rfind(".part-");
    // Twelve is ".part-" plus its six random characters: ".s.json.part-Ab12Cd" has 19 characters
    // with the marker at 7, so it matches.
    return fileName.starts_with('.') && at != std::string_view::npos && fileName.size() == at + 12;
}

int syncPath(const std::string& path, bool folder) {
    // O_NONBLOCK keeps the open from hanging on a FIFO at the path.
    const int fd =
        ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot flush a folder; the data itself is on the disk then.
    if (folder && (err == EINVAL || err == EROFS))
        err = 0;
    ::close(fd);
    return err;
}

int renameDurably(const std::string& from, const std::string& to) {
    // The data is flushed before the rename so a crash cannot leave the name on contents that
    // never reached the disk; the folder flush then makes the rename itself last.
    if (const int err = syncPath(from, false))
        return err;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno;
    return syncPath(folderOf(to), true);
}

int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    std::string temp = temporaryPattern(path);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Held until the file has its name: another process clearing leftovers skips a write under way.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int err = writeAll(fd, bytes);
    if (!err && ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (!err) {
        // Bytes, mode and flush are done by now, so a kill here leaves only the temporary and the
        // old file unchanged.
        crashPoint("atomicWrite.beforeRename");
        if (::rename(temp.c_str(), path.c_str()) != 0)
            err = errno;
    }
    // Unlinked while the descriptor, and so its lock, is still held.
    if (err)
        ::unlink(temp.c_str());
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        return err;
    return syncPath(folderOf(path), true);
}

bool isBeingWritten(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A shared lock refused with EWOULDBLOCK means another open file holds the exclusive one; a
    // path that cannot be opened, missing or a symlink, counts as not busy.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

int openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Checked on the opened descriptor, so what is tested is what was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    const int fd = openRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file returns what was read, empty for an empty file; an error or crossing the
        // limit gives nothing: with limit 100, reads of 60 then 50 reach 110 and give nothing.
        if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            if (n == 0)
                return bytes;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void crashPoint(std::string_view name) {
    {
        const std::lock_guard lock(observerMutex);
        if (stepObserver())
            stepObserver()(name);
    }
    // Read once, on the first call; SIGKILL cannot be caught, so no handler or destructor runs.
    static const char* const target = std::getenv("TAPPINO_CRASH_AT");
    if (target && name == target)
        ::kill(::getpid(), SIGKILL);
}

void setStepObserver(std::function<void(std::string_view)> observer) {
    const std::lock_guard lock(observerMutex);
    stepObserver() = std::move(observer);
}

}  // namespace tappino
