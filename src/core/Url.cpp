#include "core/Url.h"

#include <algorithm>
#include <charconv>

namespace tappino {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
// The characters a URL may hold anywhere, "%" included (its escapes are checked separately).
bool isUrlCharacter(char c) {
    return isUnreserved(c) || isSubDelim(c) || std::string_view(":/?#[]@%").find(c) != std::string_view::npos;
}

// Every "%" must start an escape of two hexadecimal digits.
bool hasValidEscapes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return false;
        i += 2;
    }
    return true;
}

// pchar without "%" (checked above): unreserved, sub-delims, ":" and "@", plus the extra characters given.
bool allPathCharacters(std::string_view text, std::string_view extra) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '%' ||
               extra.find(c) != std::string_view::npos;
    });
}

bool isScheme(std::string_view text) {
    return !text.empty() && isAlpha(text.front()) && std::all_of(text.begin(), text.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

bool Url::parseAuthority(std::string_view authority) {
    const auto at = authority.find('@');
    if (at != std::string_view::npos) {
        const auto userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        if (authority.find('@') != std::string_view::npos)
            return false;
        const bool valid = std::all_of(userinfo.begin(), userinfo.end(), [](char c) {
            return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '%';
        });
        if (!valid)
            return false;
        const auto colon = userinfo.find(':');
        m_user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos)
            m_password = std::string(userinfo.substr(colon + 1));
    }

    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto literal = authority.substr(1, close - 1);
        const bool valid = !literal.empty() && literal.find(':') != std::string_view::npos &&
                           std::all_of(literal.begin(), literal.end(),
                                       [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
        if (!valid)
            return false;
        m_host = std::string(literal);
        const auto rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        const auto host = authority.substr(0, colon);
        // No escapes in a host: they would let one host name pass for another.
        if (!std::all_of(host.begin(), host.end(), [](char c) { return isUnreserved(c) || isSubDelim(c); }))
            return false;
        m_host = std::string(host);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    if (hasPort) {
        std::uint16_t port = 0;
        if (portText.empty() || portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), isDigit))
            return false;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size())
            return false;
        m_port = port;
    }
    return true;
}

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isUrlCharacter) || !hasValidEscapes(text))
        return std::nullopt;
    Url url;
    url.m_text = std::string(text);
    std::string_view rest = text;

    const auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (!allPathCharacters(fragment, "/?"))
            return std::nullopt;
        url.m_fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (!allPathCharacters(query, "/?"))
            return std::nullopt;
        url.m_query = std::string(query);
        rest = rest.substr(0, question);
    }

    // A ":" before the first "/" ends a scheme; a relative reference cannot have one there.
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos && colon < rest.find('/')) {
        const auto scheme = rest.substr(0, colon);
        if (!isScheme(scheme))
            return std::nullopt;
        url.m_scheme = std::string(scheme);
        rest.remove_prefix(colon + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (!url.parseAuthority(rest.substr(0, slash)))
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!allPathCharacters(rest, "/"))
        return std::nullopt;
    url.m_path = std::string(rest);
    return url;
}

}  // namespace tappino
