#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// An absolute or relative URL reference taken apart by a strict parser. Text from outside that is
// not plainly a URL is refused: white space, control characters, backslashes, non-ASCII bytes, a
// malformed percent escape, a second "@" in the authority, "%" in the host or a port that is not a
// number from 0 to 65535 all fail the parse.
class Url {
  public:
    static std::optional<Url> parse(std::string_view text);

    const std::string& text() const { return m_text; }
    // Absent without a scheme; as written otherwise.
    const std::optional<std::string>& scheme() const { return m_scheme; }
    // Present exactly when the URL has an authority ("//..."); may be empty. Brackets of an IP literal
    // are not part of it.
    const std::optional<std::string>& host() const { return m_host; }
    const std::optional<std::uint16_t>& port() const { return m_port; }
    // Present whenever there is a userinfo part, even an empty one ("https://@host/").
    const std::optional<std::string>& user() const { return m_user; }
    const std::optional<std::string>& password() const { return m_password; }
    const std::string& path() const { return m_path; }
    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }

    // URLs compare by their text.
    friend bool operator==(const Url& a, const Url& b) { return a.m_text == b.m_text; }

  private:
    Url() = default;
    bool parseAuthority(std::string_view authority);

    std::string m_text;
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_host;
    std::optional<std::uint16_t> m_port;
    std::optional<std::string> m_user;
    std::optional<std::string> m_password;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

}  // namespace tappino
