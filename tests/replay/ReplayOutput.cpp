/*
 * Writes the replay's output line for a key-down step as JSON text built by hand. The keys keep
 * the written order (step, kind, playback, notice, draws), whereas a default nlohmann object would
 * sort them. Strings are escaped through nlohmann's dump, numbers go through numberText, and
 * playbacks are written recursively through their layered lists.
 */
#include "ReplayOutput.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace tappino::replay {

namespace {

void appendString(std::string& out, const std::string& text) {
    // Dumping a JSON string value adds the quotes and escapes quotes, backslashes and control
    // characters.
    out += nlohmann::json(text).dump();
}

void appendPlayback(std::string& out, const std::optional<Playback>& playback) {
    if (!playback) {
        out += "null";
        return;
    }
    out += "{\"sound\": ";
    appendString(out, playback->sound);
    out += ", \"volume\": " + numberText(playback->volume);
    out += ", \"pitch\": " + numberText(playback->pitch);
    // Any kind other than englishNotice is written as "other".
    out += playback->kind == PlaybackKind::englishNotice ? ", \"kind\": \"englishNotice\""
                                                         : ", \"kind\": \"other\"";
    out += ", \"layered\": [";
    for (std::size_t i = 0; i < playback->layered.size(); ++i) {
        if (i > 0)
            out += ", ";
        // Layered playbacks take the same shape as the outer one, so the nesting can go to any
        // depth.
        appendPlayback(out, playback->layered[i]);
    }
    out += "]}";
}

}  // namespace

std::string kindText(const KeyKind& kind) {
    if (kind.isCharacter())
        return "character";
    if (kind.isIgnored())
        return "ignored";
    return "special:" + std::string(specialKeyRawValue(*kind.specialKey()));
}

std::string numberText(double value) {
    // JSON has no NaN or infinity; the engine never decides one, but keep the line valid if it did.
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    // to_chars with no format gives the shortest text that parses back to the same double; 32
    // characters hold any such text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string keyDownLine(std::size_t step, const KeyKind& kind, const std::optional<Playback>& playback,
                        const NoticeDecision& notice, const std::vector<int>& draws) {
    std::string out =
        "{\"step\": " + std::to_string(step) + ", \"kind\": \"" + kindText(kind) + "\", \"playback\": ";
    appendPlayback(out, playback);
    out += ", \"notice\": {\"sound\": ";
    appendPlayback(out, notice.sound);
    out += ", \"lights\": [";
    bool first = true;
    // Lights are written in the order of noticeLightAllCases, not the set's, so equal decisions
    // always print identically.
    for (auto light : noticeLightAllCases()) {
        if (!notice.lights.contains(light))
            continue;
        if (!first)
            out += ", ";
        first = false;
        out += "\"" + std::string(noticeLightRawValue(light)) + "\"";
    }
    out += "]}, \"draws\": [";
    // The draws are the bounds asked of the random source during this step, in call order.
    for (std::size_t i = 0; i < draws.size(); ++i)
        out += (i > 0 ? ", " : "") + std::to_string(draws[i]);
    out += "]}";
    return out;
}

}  // namespace tappino::replay
