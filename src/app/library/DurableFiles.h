#pragma once

#include "app/platform/FolderProblem.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tappino {

// The folder's fault behind an error number, or nothing when the error says nothing about the folder.
std::optional<FolderProblem::Cause> folderCauseOf(int error);
std::optional<FolderProblem> folderProblemOf(int error, const std::string& folder);
// The folder as the user knows it: the home folder shown as "~".
std::string displayFolder(const std::string& folder);
// "フォルダ「~/.config」に空きがありません" and "フォルダ「~/.config」に書き込めません".
std::string folderProblemText(const FolderProblem& problem);
// The alert when changes cannot be saved: "設定を保存できません（~/.config）" and what the user can do.
std::string saveProblemMessage(const FolderProblem& problem);
std::string saveProblemDetail(const FolderProblem& problem);

// What a start left out of the stores, as counted there.
struct TrimmedStores {
    std::size_t droppedSounds = 0;
    std::size_t shortenedSoundNames = 0;
    std::size_t droppedSets = 0;
    std::size_t shortenedSetNames = 0;
    std::size_t maxSounds = 0;
    std::size_t maxSoundName = 0;
    std::size_t maxSets = 0;
    std::size_t maxSetName = 0;
};
// The alert after such a start: "保存されていた内容の一部を読み込めませんでした" and a line for each
// store with how many entries were dropped or shortened. Nothing when nothing was left out.
std::optional<std::pair<std::string, std::string>> trimmedStoresMessage(const TrimmedStores& trimmed);

// The folder a path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

// Writes the bytes to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, then flushes the folder. 0 on success, else the error number; on failure `path` is as it
// was and no temporary file stays.
int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// Moves a finished file into place for good: the file's data, the rename and the folder, each on
// the disk before this returns. 0 or the error number.
int renameDurably(const std::string& from, const std::string& to);
// Flushes a file's or a folder's data to the disk. 0 or the error number.
int syncPath(const std::string& path, bool folder);

// The temporary name a file gets while it is written: ".<name>.part-XXXXXX" beside it.
std::string temporaryPattern(const std::string& path);
bool isTemporaryName(std::string_view fileName);
// Whether a temporary file or folder is still held by its maker, in this process or another: a file
// writeFileAtomically writes until it has its name, a work folder until it is removed.
bool isBeingWritten(const std::string& path);

// Opens an existing regular file for reading without waiting on it: a FIFO or device in its place
// gives -1 with errno set (ENOENT, EINVAL for anything but a regular file, ...).
int openRegularFile(const std::string& path);
// Reads at most `limit` bytes of a regular file, opened as above; nothing when it cannot be read or
// holds more.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit);

// A named step of a store operation. When the environment names it in TAPPINO_CRASH_AT, the process
// is killed right there, as a power cut or kill -9 would: the fault tests stop each operation at
// each of its steps this way.
void crashPoint(std::string_view name);
// Tests see the steps in their order here; nothing watches them in the program.
void setStepObserver(std::function<void(std::string_view)> observer);

}  // namespace tappino
