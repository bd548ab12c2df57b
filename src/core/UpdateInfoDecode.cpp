/*
 * Reads an update-feed record from raw bytes. Anything but a JSON object with a string version, an
 * integer build and a string url is refused, as are notes that are present, not null and not a
 * string. The version must not be blank, and the URL must parse with an https scheme in any case
 * and a non-empty host.
 */
#include "core/UpdateInfo.h"

#include "core/Json.h"
#include "core/JsonRead.h"
#include "core/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tappino {

namespace {

// Blank when nothing but tabs and space separators remain; line breaks count as content.
bool isBlankVersion(std::string_view version) {
    // An empty version is blank as well, since find_first_not_of then returns npos.
    if (UnicodeText::isAscii(version))
        return version.find_first_not_of(" \t") == std::string_view::npos;
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(version.data(), static_cast<int32_t>(version.size())));
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        // Space separators include U+00A0 and U+3000; line and paragraph separators are other
        // categories and count as content.
        if (c != '\t' && u_charType(c) != U_SPACE_SEPARATOR)
            return false;
    }
    return true;
}

}  // namespace

std::optional<UpdateInfo> UpdateInfo::decode(std::string_view data) {
    const auto json = parseJson(data);
    if (!json || !json->is_object())
        return std::nullopt;
    auto version = jsonread::readString(*json, "version");
    const auto build = jsonread::readInteger(*json, "build");
    const auto urlText = jsonread::readString(*json, "url");
    if (!version || !build || !urlText)
        return std::nullopt;
    std::optional<std::string> notes;
    // A null notes value is treated like an absent one; any other value that is not a string
    // rejects the whole record.
    if (const auto* value = jsonread::member(*json, "notes"); value != nullptr && !value->is_null()) {
        notes = jsonread::asString(*value);
        if (!notes)
            return std::nullopt;
    }
    auto url = Url::parse(*urlText);
    if (!url || isBlankVersion(*version))
        return std::nullopt;
    // The scheme compares after lower-casing, so "HTTPS" is accepted; an empty host is refused
    // like a missing one.
    if (!url->scheme() || UnicodeText::lowercased(*url->scheme()) != "https" || !url->host() ||
        url->host()->empty())
        return std::nullopt;
    return make(std::move(*version), *build, std::move(*url), std::move(notes));
}

}  // namespace tappino
