// Walks of an extracted tree that never follow links: its entries, the extraction limits, and the
// clean-up of a work folder whose content may have been made unwritable.
#include "app/library/ArchiveReader.h"
#include "app/library/WorkFolder.h"

#include "core/UnicodeText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace tappino {

namespace {

// Keeps the name as read from disk for building paths, and its NFC form for sorting.
struct Child {
    std::string name;
    std::string sortKey;
};

// The direct children of a folder, hidden ones included; nothing when it cannot be listed.
std::optional<std::vector<Child>> listChildren(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<Child> children;
    // A read error ends the loop just like the end of the folder, so the list then holds what was
    // read so far.
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        children.push_back({name, UnicodeText::nfc(name)});
    }
    ::closedir(dir);
    return children;
}

// Drops at most one trailing slash: "a/b/" gives "a/b".
std::string withoutTrailingSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

// Counts items and adds up regular-file sizes below a folder without following links; true as
// soon as either limit is passed.
bool exceeds(const std::string& folder, int& items, std::int64_t& bytes) {
    auto children = listChildren(folder);
    if (!children)
        return false;
    for (const auto& child : *children) {
        const std::string path = folder + "/" + child.name;
        // Every child counts as an item, folders and links included, before its type is known.
        if (++items > ArchiveReader::maxExtractedItems)
            return true;
        struct stat st {};
        // lstat rather than stat, so a link is never followed and its target's size is not added.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            bytes += st.st_size;
            if (bytes > ArchiveReader::maxExtractedBytes)
                return true;
        } else if (S_ISDIR(st.st_mode) && exceeds(path, items, bytes)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Appends entries in a fixed order: children sorted by their NFC names, each folder followed at
// once by its contents, folder paths ending in a slash.
std::optional<ArchiveReadError> ArchiveReader::collectEntries(const std::string& folder,
                                                              const std::string& prefix, int depth,
                                                              std::vector<ArchiveEntry>& entries) {
    // Nesting past maxFolderDepth counts as a mismatch, as does a folder that cannot be listed.
    if (depth > maxFolderDepth)
        return ArchiveReadError::contentMismatch();
    auto children = listChildren(folder);
    if (!children)
        return ArchiveReadError::contentMismatch();
    std::sort(children->begin(), children->end(),
              [](const Child& a, const Child& b) { return a.sortKey < b.sortKey; });
    for (const auto& child : *children) {
        const std::string path = prefix.empty() ? child.name : prefix + "/" + child.name;
        const std::string location = folder + "/" + child.name;
        struct stat st {};
        if (::lstat(location.c_str(), &st) != 0)
            return ArchiveReadError::contentMismatch();
        // A link is recorded without being followed, for matchesListing to refuse.
        if (S_ISLNK(st.st_mode)) {
            entries.push_back({path, 0, false, true});
        } else if (S_ISDIR(st.st_mode)) {
            entries.push_back({path + "/", 0, true, false});
            if (auto error = collectEntries(location, path, depth + 1, entries))
                return error;
        } else if (S_ISREG(st.st_mode)) {
            entries.push_back({path, static_cast<std::int64_t>(st.st_size), false, false});
        } else {
            // Anything else, such as a FIFO, socket or device, is refused by its path.
            return ArchiveReadError::rejected(ArchiveRejection::disallowedPath(path));
        }
        // entries is shared by every recursive call, so the cap covers folders, files and links of
        // the whole tree together.
        if (entries.size() > maxWalkedEntries)
            return ArchiveReadError::rejected(ArchiveRejection::tooManySounds());
    }
    return std::nullopt;
}

// True only when no extracted entry is a link, each extracted folder was listed or is an ancestor
// of a listed file, and extracted files match listed files by NFC name and size.
bool ArchiveReader::matchesListing(const std::vector<ArchiveEntry>& listed,
                                   const std::vector<ArchiveEntry>& extracted) {
    std::map<std::string, std::int64_t> listedFiles;
    std::set<std::string> allowedFolders;
    for (const auto& e : listed) {
        if (e.isDirectory) {
            allowedFolders.insert(UnicodeText::nfc(withoutTrailingSlash(e.path)));
            continue;
        }
        const std::string key = UnicodeText::nfc(e.path);
        listedFiles[key] = e.size;
        std::vector<std::string> parts;
        // Splits on slashes and skips empty parts: "a/b/c.wav" gives a, b and c.wav, so the loop
        // below allows the folders a and a/b.
        for (std::size_t start = 0; start <= key.size();) {
            const std::size_t slash = std::min(key.find('/', start), key.size());
            if (slash > start)
                parts.push_back(key.substr(start, slash - start));
            start = slash + 1;
        }
        std::string ancestor;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            ancestor = i == 0 ? parts[0] : ancestor + "/" + parts[i];
            allowedFolders.insert(ancestor);
        }
    }
    std::map<std::string, std::int64_t> extractedFiles;
    for (const auto& e : extracted) {
        if (e.isSymlink)
            return false;
        if (e.isDirectory) {
            if (!allowedFolders.count(UnicodeText::nfc(withoutTrailingSlash(e.path))))
                return false;
            continue;
        }
        extractedFiles[UnicodeText::nfc(e.path)] = e.size;
    }
    // A missing file, an extra file or a size difference makes the maps differ.
    return listedFiles == extractedFiles;
}

bool ArchiveReader::exceedsExtractionLimits(const std::string& contentFolder) {
    int items = 0;
    std::int64_t bytes = 0;
    return exceeds(contentFolder, items, bytes);
}

// The folder is made owner-readable, writable and searchable before it is listed, since without
// that its children can be neither listed nor deleted; only real folders are entered, never links.
void ArchiveReader::makeRemovable(const std::string& folder) {
    ::chmod(folder.c_str(), 0700);
    auto children = listChildren(folder);
    if (!children)
        return;
    for (const auto& child : *children) {
        const std::string path = folder + "/" + child.name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            makeRemovable(path);
    }
}

void ArchiveReader::removeWorkDirectory(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return;
    // Only a real folder needs its permissions restored; anything else at the path goes to
    // remove_all as it is, errors ignored.
    if (S_ISDIR(st.st_mode))
        makeRemovable(folder);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    releaseTempFolder(folder);
}

}  // namespace tappino
