#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// Copies everything from one open file to another, refusing more than `limit` bytes. 0 on success,
// otherwise the error number (EFBIG when the source holds more than the limit).
int copyFileData(int from, int to, std::int64_t limit);

// A fresh random UUID as canonical text, upper- or lower-case.
std::string newUuidText(bool upperCase);

// Makes "<temporary folder>/<prefix><UUID>" with permissions 0700. An existing folder of that name
// is a failure: a work folder is never shared or reused.
std::optional<std::string> makePrivateTempFolder(std::string_view prefix);
// Ends this process's hold on a work folder it made (done when the folder is removed).
void releaseTempFolder(const std::string& path);
// Whether a work folder is held by a process that made it, this one or another.
bool isTempFolderInUse(const std::string& path);

// Puts the file `from` at `to` in one atomic step, also across file systems: the data goes into a
// temporary file beside `to`, which is flushed to the disk and then renamed over it. On failure `to`
// is unchanged, no temporary file stays and the error number is returned.
std::optional<int> replaceAtomically(const std::string& from, const std::string& to);

}  // namespace tappino
