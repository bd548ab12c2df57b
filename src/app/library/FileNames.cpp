/*
 * Splits path text into its last component, stem and lower-cased extension by plain string search,
 * without touching the file system.
 */
#include "app/library/FileNames.h"

#include <cctype>

namespace tappino {

std::string lastPathComponent(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    // Trimming stops at one character, so "/" and "///" give "/" and an empty path gives an empty
    // name.
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t begin = slash == std::string::npos || end <= 1 ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

std::string stemOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return fileName;
    return fileName.substr(0, dot);
}

std::string lowerAsciiExtension(const std::string& path) {
    const std::string name = lastPathComponent(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".wav" gives an empty extension.
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string ext = name.substr(dot + 1);
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace tappino
