#include "ui/entry/ResidentFilePages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tappino {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A shared object ("libX.so", "libX.so.6.4.2"), a font file or a font cache of fontconfig (which, as
// the fonts, only the main thread maps and unmaps).
bool isCodeOrFont(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (endsWith(name, ".so") || name.find(".so.") != std::string::npos)
        return true;
    if (path.find("/fontconfig/") != std::string::npos && name.find(".cache-") != std::string::npos)
        return true;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* suffix : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pcf", ".pcf.gz"}) {
        if (endsWith(lower, suffix))
            return true;
    }
    return false;
}

#if defined(__linux__)
std::string readAll(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

enum class PageState : unsigned char { absent, file, own };

// The state of each page of [start, end) in this process, from its pagemap entry: not resident, resident
// as a page of the file (bits 63 and 61), or resident as a page of the process's own (copied on write,
// as relocated data is: bit 63 alone).
std::vector<PageState> pageStates(int pagemap, std::uintptr_t start, std::uintptr_t end,
                                  std::size_t pageSize) {
    const std::size_t count = (end - start) / pageSize;
    std::vector<std::uint64_t> entries(count);
    const auto offset = static_cast<off_t>(start / pageSize * sizeof(std::uint64_t));
    const ssize_t read = ::pread(pagemap, entries.data(), count * sizeof(std::uint64_t), offset);
    // Unreadable: every page counts as the process's own and is left alone.
    std::vector<PageState> states(count, PageState::own);
    if (read != static_cast<ssize_t>(count * sizeof(std::uint64_t)))
        return states;
    for (std::size_t i = 0; i < count; ++i) {
        if (!((entries[i] >> 63) & 1U))
            states[i] = PageState::absent;
        else
            states[i] = ((entries[i] >> 61) & 1U) ? PageState::file : PageState::own;
    }
    return states;
}

// The program's own file: its code is mapped as a library's is.
std::string executablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
#endif

}  // namespace

std::vector<ResidentFilePages::Mapping> ResidentFilePages::eligibleMappings(const std::string& maps,
                                                                            const std::string& executable) {
    std::vector<Mapping> mappings;
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line)) {
        // "start-end perms offset dev inode path"; in smaps' text the fields that follow ("Name: value") do
        // not have this form.
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        if (dash == std::string::npos || space == std::string::npos || dash > space || line.find(':') < space)
            continue;
        std::istringstream header(line);
        std::string range;
        std::string perms;
        std::string offset;
        std::string device;
        std::uint64_t inode = 0;
        header >> range >> perms >> offset >> device >> inode;
        std::string path;
        std::getline(header >> std::ws, path);
        const Mapping mapping{std::strtoull(range.c_str(), nullptr, 16),
                              std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16), inode, path};
        if (perms.size() == 4 && perms[0] == 'r' && perms[1] != 'w' && inode != 0 && !path.empty() &&
            path.front() == '/' && (isCodeOrFont(path) || (!executable.empty() && path == executable)) &&
            mapping.end > mapping.start)
            mappings.push_back(mapping);
    }
    return mappings;
}

void ResidentFilePages::note() {
    m_noted.clear();
#if defined(__linux__)
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const Mapping& m : eligibleMappings(readAll("/proc/self/maps"), executablePath())) {
        const std::vector<PageState> states = pageStates(pagemap, m.start, m.end, pageSize);
        std::vector<bool>& resident = m_noted[{m.start, m.end, m.inode}];
        resident.resize(states.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            resident[i] = states[i] == PageState::file;
    }
    ::close(pagemap);
#endif
}

std::size_t ResidentFilePages::giveBackSinceNote() {
    std::size_t given = 0;
#if defined(__linux__)
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return 0;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const Mapping& m : eligibleMappings(readAll("/proc/self/maps"), executablePath())) {
        const std::vector<PageState> now = pageStates(pagemap, m.start, m.end, pageSize);
        const auto noted = m_noted.find({m.start, m.end, m.inode});
        auto wasResident = [&](std::size_t page) { return noted != m_noted.end() && noted->second[page]; };
        auto isNew = [&](std::size_t page) { return now[page] == PageState::file && !wasResident(page); };
        // Runs of pages resident now that were not at the note, each handed back in one call; a run goes on
        // over pages not resident (nothing to drop there), as each call costs the system a flush of the
        // address translations on every processor the program runs on.
        std::size_t page = 0;
        while (page < now.size()) {
            if (!isNew(page)) {
                ++page;
                continue;
            }
            std::size_t end = page + 1;
            std::size_t last = end;
            while (end < now.size() && (isNew(end) || now[end] == PageState::absent)) {
                if (isNew(end))
                    last = end + 1;
                ++end;
            }
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the address is the mapping's own.
            void* const address = reinterpret_cast<void*>(m.start + page * pageSize);
            if (::madvise(address, (last - page) * pageSize, MADV_DONTNEED) == 0) {
                for (std::size_t i = page; i < last; ++i)
                    given += isNew(i) ? pageSize : 0;
            }
            page = end;
        }
    }
    ::close(pagemap);
#endif
    m_noted.clear();
    return given;
}

}  // namespace tappino
