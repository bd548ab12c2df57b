#include "ui/entry/ResidentFilePages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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

// One flag per page of [start, end): resident in this process (bit 63 of the page's pagemap entry).
std::vector<bool> residentPages(int pagemap, std::uintptr_t start, std::uintptr_t end, std::size_t pageSize) {
    const std::size_t count = (end - start) / pageSize;
    std::vector<std::uint64_t> entries(count);
    const auto offset = static_cast<off_t>(start / pageSize * sizeof(std::uint64_t));
    const ssize_t read = ::pread(pagemap, entries.data(), count * sizeof(std::uint64_t), offset);
    std::vector<bool> resident(count, false);
    if (read != static_cast<ssize_t>(count * sizeof(std::uint64_t)))
        return resident;
    for (std::size_t i = 0; i < count; ++i)
        resident[i] = (entries[i] >> 63) & 1U;
    return resident;
}
#endif

}  // namespace

std::vector<ResidentFilePages::Mapping> ResidentFilePages::eligibleMappings(const std::string& smaps) {
    std::vector<Mapping> mappings;
    std::istringstream lines(smaps);
    std::string line;
    Mapping current;
    bool candidate = false;
    bool ownPages = false;
    auto finish = [&] {
        if (candidate && !ownPages)
            mappings.push_back(current);
        candidate = false;
        ownPages = false;
    };
    while (std::getline(lines, line)) {
        // A mapping's header: "start-end perms offset dev inode path"; its fields follow as "Name: value".
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find(':') > space) {
            finish();
            std::istringstream header(line);
            std::string range;
            std::string perms;
            std::string offset;
            std::string device;
            std::uint64_t inode = 0;
            header >> range >> perms >> offset >> device >> inode;
            std::string path;
            std::getline(header >> std::ws, path);
            current = Mapping{std::strtoull(range.c_str(), nullptr, 16),
                              std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16), inode, path};
            candidate = perms.size() == 4 && perms[0] == 'r' && perms[1] != 'w' && inode != 0 &&
                        !path.empty() && path.front() == '/' && isCodeOrFont(path) &&
                        current.end > current.start;
            continue;
        }
        // Pages of its own (copied on write) or locked pages: the mapping is left alone.
        for (const char* field : {"Anonymous:", "Locked:", "Swap:"}) {
            if (line.rfind(field, 0) == 0 &&
                std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10) != 0)
                ownPages = true;
        }
    }
    finish();
    return mappings;
}

void ResidentFilePages::note() {
    m_noted.clear();
#if defined(__linux__)
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const Mapping& m : eligibleMappings(readAll("/proc/self/smaps")))
        m_noted[{m.start, m.end, m.inode}] = residentPages(pagemap, m.start, m.end, pageSize);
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
    for (const Mapping& m : eligibleMappings(readAll("/proc/self/smaps"))) {
        const std::vector<bool> now = residentPages(pagemap, m.start, m.end, pageSize);
        const auto noted = m_noted.find({m.start, m.end, m.inode});
        auto wasResident = [&](std::size_t page) { return noted != m_noted.end() && noted->second[page]; };
        // Runs of pages resident now that were not at the note, each handed back in one call.
        std::size_t page = 0;
        while (page < now.size()) {
            if (!now[page] || wasResident(page)) {
                ++page;
                continue;
            }
            std::size_t end = page;
            while (end < now.size() && now[end] && !wasResident(end))
                ++end;
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the address is the mapping's own.
            void* const address = reinterpret_cast<void*>(m.start + page * pageSize);
            if (::madvise(address, (end - page) * pageSize, MADV_DONTNEED) == 0)
                given += (end - page) * pageSize;
            page = end;
        }
    }
    ::close(pagemap);
#endif
    m_noted.clear();
    return given;
}

}  // namespace tappino
