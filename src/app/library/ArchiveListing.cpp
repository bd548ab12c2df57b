// The listing tool's output read into entries, before anything is extracted.
#include "app/library/ArchiveReader.h"

#include "app/library/ToolProcess.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <climits>

namespace tappino {

namespace {

// Accepts an optional sign followed only by decimal digits, with no spaces; an empty text or a
// sign alone gives none.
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
        // This keeps value * 10 + digit within int64 for any digit, so an overlong number is
        // refused instead of wrapping.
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

}  // namespace

std::optional<std::vector<ArchiveEntry>> ArchiveReader::listEntries(const std::string& zip) {
    // The pair holds the exit status and the output, which is capped at maxListingBytes; a
    // non-zero status or invalid UTF-8 fails the listing.
    auto result = ToolProcess::run(listingTool, {"-l", zip}, maxListingBytes);
    if (!result || result->first != 0 || !UnicodeText::isValidUtf8(result->second))
        return std::nullopt;
    return parseListing(result->second);
}

std::optional<std::vector<ArchiveEntry>> ArchiveReader::parseListing(std::string_view text) {
    std::vector<std::string_view> lines;
    // Output ending in a newline leaves a final empty piece, which the count checks below
    // tolerate.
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
    // After the header there must be n entry lines plus the trailer. Because header is below
    // lines.size(), the subtraction cannot wrap.
    if (lines.size() - header - 1 < n + 1)
        return std::nullopt;
    std::vector<ArchiveEntry> entries;
    for (std::size_t i = 0; i < n; ++i) {
        auto entry = parseEntryLine(lines[header + 1 + i]);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    // For three entries the line after the last entry must start with "3 file", so a count that
    // disagrees with the lines fails.
    const std::string trailer = std::to_string(n) + " file";
    if (lines[header + 1 + n].substr(0, trailer.size()) != trailer)
        return std::nullopt;
    return entries;
}

std::optional<ArchiveEntry> ArchiveReader::parseEntryLine(std::string_view line) {
    // Nine fields precede the name. Runs of spaces between fields are skipped, and an empty field
    // fails the line.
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
    // Exactly one space separates the ninth field from the name, so the name keeps any further
    // leading spaces and any inner spaces.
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
    // front() is safe because empty fields were refused. A '-' entry whose name ends in '/' counts
    // as a directory.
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

}  // namespace tappino
