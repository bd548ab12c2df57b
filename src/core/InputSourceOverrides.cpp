/*
 * Decides whether an input source id means English or Japanese typing, and stores the user's
 * overrides as JSON. modeForSourceID checks the Japanese overrides, then the English ones, then
 * the layout prefixes and the ".Roman" suffix, and falls back to Japanese. setMode returns a
 * changed copy and removes the id from both sets before adding it, so an id is never in both sets.
 * Encoding writes each set as a sorted array. Decoding accepts only an object whose two members
 * are both arrays of strings.
 */
#include "core/InputSourceOverrides.h"

#include <nlohmann/json.hpp>

#include <array>

namespace tappino {

namespace {

// Plain keyboard layouts: the system's own, IBus layouts (and the fallback id) and Fcitx5 layouts.
constexpr std::array<std::string_view, 3> layoutPrefixes{"com.apple.keylayout.", "xkb:", "keyboard-"};
constexpr std::string_view romanSuffix = ".Roman";

// substr shortens the count to what is left, so a prefix longer than s compares unequal instead of
// throwing.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The size test comes first because a suffix longer than s would make the substr start position
// invalid.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A single non-string element makes the whole set fail, while duplicate strings collapse into one
// entry.
std::optional<std::set<std::string, std::less<>>> decodeStringSet(const nlohmann::json& object,
                                                                  const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return std::nullopt;
    std::set<std::string, std::less<>> result;
    for (const auto& element : *it) {
        if (!element.is_string())
            return std::nullopt;
        result.insert(element.get<std::string>());
    }
    return result;
}

}  // namespace

// The transparent comparator lets the string_view be looked up without building a std::string. For
// example, an id starting with "xkb:" or ending in ".Roman" is English unless the Japanese set
// lists it, and any other id without an override is Japanese.
InputMode InputSourceOverrides::modeForSourceID(std::string_view sourceID) const {
    if (japanese.find(sourceID) != japanese.end())
        return InputMode::japanese;
    if (english.find(sourceID) != english.end())
        return InputMode::english;
    for (auto prefix : layoutPrefixes) {
        if (startsWith(sourceID, prefix))
            return InputMode::english;
    }
    if (endsWith(sourceID, romanSuffix))
        return InputMode::english;
    return InputMode::japanese;
}

InputSourceOverrides InputSourceOverrides::setMode(std::optional<InputMode> mode,
                                                   std::string_view sourceID) const {
    InputSourceOverrides copy = *this;
    if (auto it = copy.english.find(sourceID); it != copy.english.end())
        copy.english.erase(it);
    if (auto it = copy.japanese.find(sourceID); it != copy.japanese.end())
        copy.japanese.erase(it);
    // An empty optional matches neither branch, so the id ends up in no set and follows the id
    // rule again.
    if (mode == InputMode::english)
        copy.english.emplace(sourceID);
    else if (mode == InputMode::japanese)
        copy.japanese.emplace(sourceID);
    return copy;
}

nlohmann::ordered_json InputSourceOverrides::encode() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["english"] = nlohmann::ordered_json::array();
    for (const auto& id : english)
        json["english"].push_back(id);
    json["japanese"] = nlohmann::ordered_json::array();
    for (const auto& id : japanese)
        json["japanese"].push_back(id);
    return json;
}

// Both members are required; a missing set or a single bad element rejects the whole value.
std::optional<InputSourceOverrides> InputSourceOverrides::decode(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    auto englishSet = decodeStringSet(json, "english");
    auto japaneseSet = decodeStringSet(json, "japanese");
    if (!englishSet || !japaneseSet)
        return std::nullopt;
    return InputSourceOverrides{std::move(*englishSet), std::move(*japaneseSet)};
}

}  // namespace tappino
