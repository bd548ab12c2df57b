#include "app/library/ArchiveReader.h"

#include "app/library/ToolProcess.h"
#include "app/library/WorkFolder.h"
#include "core/SoundSetArchiveRules.h"
#include "core/UnicodeText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace tappino {

namespace {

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
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        children.push_back({name, UnicodeText::nfc(name)});
    }
    ::closedir(dir);
    return children;
}

// Copies at most limit bytes from the already opened source into a new file; false when the
// source turns out larger or any read or write fails.
bool copyBounded(int from, const std::string& to, std::int64_t limit) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    const bool ok = copyFileData(from, out, limit) == 0;
    return ::close(out) == 0 && ok;
}

std::optional<std::int64_t> parseSignedDecimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        if (value > (INT64_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool isSpaceCharacter(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && isSpaceCharacter(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpaceCharacter(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string withoutTrailingSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

}  // namespace

bool ArchiveReader::isRegularFile(const std::string& location) {
    struct stat st {};
    return ::lstat(location.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ArchiveReader::makeWorkDirectory(std::string_view prefix) {
    return makePrivateTempFolder(prefix);
}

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
    if (S_ISDIR(st.st_mode))
        makeRemovable(folder);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

std::optional<std::vector<ArchiveEntry>> ArchiveReader::listEntries(const std::string& zip) {
    auto result = ToolProcess::run(listingTool, {"-l", zip}, maxListingBytes);
    if (!result || result->first != 0 || !UnicodeText::isValidUtf8(result->second))
        return std::nullopt;
    return parseListing(result->second);
}

std::optional<std::vector<ArchiveEntry>> ArchiveReader::parseListing(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    std::size_t header = 0;
    while (header < lines.size() && lines[header].substr(0, 14) != "Zip file size:")
        ++header;
    if (header == lines.size())
        return std::nullopt;
    constexpr std::string_view marker = "number of entries: ";
    const std::size_t at = lines[header].find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto count = parseSignedDecimal(trimSpaces(lines[header].substr(at + marker.size())));
    if (!count || *count < 0 || *count > maxListedEntries)
        return std::nullopt;
    const auto n = static_cast<std::size_t>(*count);
    if (lines.size() - header - 1 < n + 1)
        return std::nullopt;
    std::vector<ArchiveEntry> entries;
    for (std::size_t i = 0; i < n; ++i) {
        auto entry = parseEntryLine(lines[header + 1 + i]);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    const std::string trailer = std::to_string(n) + " file";
    if (lines[header + 1 + n].substr(0, trailer.size()) != trailer)
        return std::nullopt;
    return entries;
}

std::optional<ArchiveEntry> ArchiveReader::parseEntryLine(std::string_view line) {
    std::string_view fields[9];
    std::size_t pos = 0;
    for (auto& field : fields) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (end == pos)
            return std::nullopt;
        field = line.substr(pos, end - pos);
        pos = end;
    }
    if (pos >= line.size() || line[pos] != ' ')
        return std::nullopt;
    const std::string name(line.substr(pos + 1));
    if (name.empty())
        return std::nullopt;
    const auto size = parseSignedDecimal(fields[3]);
    if (!size || *size < 0)
        return std::nullopt;
    if (fields[7].find('-') == std::string_view::npos || fields[8].find(':') == std::string_view::npos) {
        return std::nullopt;
    }
    ArchiveEntry entry{name, *size, false, false};
    switch (fields[0].front()) {
        case 'l':
            entry.isSymlink = true;
            break;
        case 'd':
            entry.isDirectory = true;
            break;
        case '-':
            entry.isDirectory = name.back() == '/';
            break;
        default:
            return std::nullopt;
    }
    return entry;
}

std::optional<ArchiveReadError> ArchiveReader::collectEntries(const std::string& folder,
                                                              const std::string& prefix, int depth,
                                                              std::vector<ArchiveEntry>& entries) {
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
        if (S_ISLNK(st.st_mode)) {
            entries.push_back({path, 0, false, true});
        } else if (S_ISDIR(st.st_mode)) {
            entries.push_back({path + "/", 0, true, false});
            if (auto error = collectEntries(location, path, depth + 1, entries))
                return error;
        } else if (S_ISREG(st.st_mode)) {
            entries.push_back({path, static_cast<std::int64_t>(st.st_size), false, false});
        } else {
            return ArchiveReadError::rejected(ArchiveRejection::disallowedPath(path));
        }
        if (entries.size() > maxWalkedEntries)
            return ArchiveReadError::rejected(ArchiveRejection::tooManySounds());
    }
    return std::nullopt;
}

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
    return listedFiles == extractedFiles;
}

namespace {

// Counts items and adds up regular-file sizes below a folder without following links; true as
// soon as either limit is passed.
bool exceeds(const std::string& folder, int& items, std::int64_t& bytes) {
    auto children = listChildren(folder);
    if (!children)
        return false;
    for (const auto& child : *children) {
        const std::string path = folder + "/" + child.name;
        if (++items > ArchiveReader::maxExtractedItems)
            return true;
        struct stat st {};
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

bool ArchiveReader::exceedsExtractionLimits(const std::string& contentFolder) {
    int items = 0;
    std::int64_t bytes = 0;
    return exceeds(contentFolder, items, bytes);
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
        ::close(source);
        return ArchiveReadError::workDirectoryFailed();
    }
    auto fail = [&](ArchiveReadError error) -> std::variant<ArchiveContents, ArchiveReadError> {
        removeWorkDirectory(*work);
        return error;
    };
    const std::string zip = *work + "/in.zip";
    const bool copied = copyBounded(source, zip, maxArchiveBytes);
    ::close(source);
    if (!copied)
        return fail(ArchiveReadError::notAFile());

    const auto listing = listEntries(zip);
    if (!listing)
        return fail(ArchiveReadError::unreadableArchive());
    if (auto r = SoundSetArchiveRules::validateEntries(*listing, manifestName)) {
        return fail(ArchiveReadError::rejected(*r));
    }
    const std::string content = *work + "/content";
    if (::mkdir(content.c_str(), 0700) != 0)
        return fail(ArchiveReadError::workDirectoryFailed());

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

std::optional<ArchiveWriter::Failure> ArchiveWriter::createZip(const std::string& folderToPack,
                                                               const std::string& workFolder,
                                                               const std::string& destination) {
    const std::string output = workFolder + "/out.zip";
    // -X leaves out owner and time extras; -y stores a link as a link, which any importer refuses,
    // instead of packing whatever it points at.
    auto tool = ToolProcess::start(ArchiveReader::packTool, {"-q", "-r", "-X", "-y", output, "."}, false,
                                   folderToPack);
    if (!tool)
        return Failure{};
    if (tool->wait() != 0 || !ArchiveReader::isRegularFile(output))
        return Failure{};
    if (auto error = replaceAtomically(output, destination))
        return Failure{true, *error};
    return std::nullopt;
}

}  // namespace tappino
