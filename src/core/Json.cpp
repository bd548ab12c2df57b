#include "core/Json.h"

namespace tappino {

namespace {

// Nesting depth of the text's arrays and objects, stopping early once it passes the limit. Brackets
// inside strings do not count; malformed text is left for the parser to refuse.
bool nestsWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxJsonDepth)
                    return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text) {
    if (!nestsWithinLimit(text))
        return std::nullopt;
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dumpJson(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dumpJson(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tappino
