/*
 * Turns a scenario's parsed JSON into a Scenario, checking every part before any step runs. Each
 * reader gets a where prefix such as "scenario", "random" or "step 3", and fails through
 * ScenarioError with that prefix so the message places the fault. Unknown keys are rejected at the
 * top level and in each step. The top level requires settings and steps; random and soundPitches
 * are optional.
 */
#include "Scenario.h"

#include <climits>
#include <initializer_list>
#include <string_view>

namespace tappino::replay {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScenarioError(where + ": " + what);
}

// Any key not among the allowed ones fails, and an object with no keys passes.
void onlyKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
    for (const auto& item : object.items()) {
        bool known = false;
        for (auto key : allowed)
            known = known || item.key() == key;
        if (!known)
            fail(where, "unknown key \"" + item.key() + "\"");
    }
}

const json& required(const json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end())
        fail(where, std::string("missing \"") + key + "\"");
    return *found;
}

// Accepts any JSON number, integer or fraction, read as a double.
double readTime(const json& object, const std::string& where) {
    const json& t = required(object, "t", where);
    if (!t.is_number())
        fail(where, "\"t\" must be a number");
    return t.get<double>();
}

// `what` names the value in the message: "\"key\"", "script[2]".
std::int64_t readInteger(const json& value, const std::string& where, const std::string& what,
                         std::int64_t lo, std::int64_t hi) {
    // Fractions fail even when whole, such as 1.0. The unsigned test catches values above the
    // signed 64-bit range before they are read as int64_t: 18446744073709551615 with hi 65535
    // fails there instead of wrapping to -1.
    const bool integral = value.is_number_integer() || value.is_number_unsigned();
    if (!integral ||
        (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) ||
        value.get<std::int64_t>() < lo || value.get<std::int64_t>() > hi)
        fail(where, what + " must be an integer in " + std::to_string(lo) + "..." + std::to_string(hi));
    return value.get<std::int64_t>();
}

InputMode readMode(const json& value, const std::string& where, const char* key) {
    const auto mode =
        value.is_string() ? inputModeFromRawValue(value.get_ref<const std::string&>()) : std::nullopt;
    if (!mode)
        fail(where, std::string("\"") + key + "\" must be \"english\" or \"japanese\"");
    return *mode;
}

DeciderSettings readSettings(const json& value, const std::string& where) {
    auto settings = DeciderSettings::makeFromDecoder(value);
    if (!settings)
        fail(where, "\"settings\" must be an object");
    return *settings;
}

SoundDecider::SoundPitches readSoundPitches(const json& value, const std::string& where) {
    if (!value.is_object())
        fail(where, "\"soundPitches\" must be an object of sound ids to integers");
    SoundDecider::SoundPitches pitches;
    // Each sound id's value must fit an int; the id is added to where, so the message names the
    // faulty entry.
    for (const auto& item : value.items()) {
        pitches[item.key()] = static_cast<int>(readInteger(
            item.value(), where + ": soundPitches \"" + item.key() + "\"", "value", INT_MIN, INT_MAX));
    }
    return pitches;
}

RandomSpec readRandom(const json& value) {
    const std::string where = "random";
    // Exactly one key: both {} and an object holding both "seeded" and "script" are rejected.
    if (!value.is_object() || value.size() != 1)
        fail(where, "must be {\"seeded\": n} or {\"script\": [...]}");
    RandomSpec spec;
    if (const auto seed = value.find("seeded"); seed != value.end()) {
        // nlohmann reads non-negative integers as unsigned, so 0 is accepted while -1 and 1.5 are
        // not.
        if (!seed->is_number_unsigned())
            fail(where, "\"seeded\" must be an unsigned 64-bit integer");
        spec.seed = seed->get<std::uint64_t>();
        return spec;
    }
    // When the single key is neither form, this reports the missing "script".
    const json& script = required(value, "script", where);
    if (!script.is_array())
        fail(where, "\"script\" must be an array of integers");
    // Values must lie in 0..INT_MAX; an empty script is accepted and fails only when a bound of 2
    // or more asks for a value.
    for (std::size_t i = 0; i < script.size(); ++i)
        spec.script.push_back(
            static_cast<int>(readInteger(script[i], where, "script[" + std::to_string(i) + "]", 0, INT_MAX)));
    return spec;
}

Step readStep(const json& step, const std::string& where) {
    if (!step.is_object())
        fail(where, "must be an object");
    // The kind is chosen by the first key present among key, modeChange, settings and
    // soundPitches; a step holding both key and modeChange is read as a key step and then fails on
    // the unknown modeChange.
    if (step.contains("key")) {
        onlyKeys(step, {"t", "key", "mods", "repeat", "mode"}, where);
        KeyDownStep down;
        down.time = readTime(step, where);
        down.keyCode =
            static_cast<std::uint16_t>(readInteger(required(step, "key", where), where, "\"key\"", 0, 65535));
        down.modifiers =
            static_cast<std::uint8_t>(readInteger(required(step, "mods", where), where, "\"mods\"", 0, 255));
        // repeat is optional and stays false when absent; mods and mode are required.
        if (const auto repeat = step.find("repeat"); repeat != step.end()) {
            if (!repeat->is_boolean())
                fail(where, "\"repeat\" must be true or false");
            down.repeat = repeat->get<bool>();
        }
        down.mode = readMode(required(step, "mode", where), where, "mode");
        return down;
    }
    if (step.contains("modeChange")) {
        onlyKeys(step, {"t", "modeChange"}, where);
        return ModeChangeStep{readTime(step, where), readMode(step.at("modeChange"), where, "modeChange")};
    }
    if (step.contains("settings")) {
        // Settings and sound-pitch steps take no time, and "t" is an unknown key there.
        onlyKeys(step, {"settings"}, where);
        return SettingsStep{readSettings(step.at("settings"), where)};
    }
    if (step.contains("soundPitches")) {
        onlyKeys(step, {"soundPitches"}, where);
        return SoundPitchesStep{readSoundPitches(step.at("soundPitches"), where)};
    }
    // fail never returns, so no value is needed after it.
    fail(where, "needs one of \"key\", \"modeChange\", \"settings\" or \"soundPitches\"");
}

}  // namespace

Scenario parseScenario(const json& json) {
    if (!json.is_object())
        fail("scenario", "the file must hold a JSON object");
    onlyKeys(json, {"settings", "random", "soundPitches", "steps"}, "scenario");
    Scenario scenario;
    scenario.settings = readSettings(required(json, "settings", "scenario"), "scenario");
    // Without random, the spec has no seed and an empty script, so any bound of 2 or more stops
    // the run.
    if (const auto random = json.find("random"); random != json.end())
        scenario.random = readRandom(*random);
    if (const auto pitches = json.find("soundPitches"); pitches != json.end())
        scenario.soundPitches = readSoundPitches(*pitches, "scenario");
    const auto& steps = required(json, "steps", "scenario");
    if (!steps.is_array())
        fail("scenario", "\"steps\" must be an array");
    for (std::size_t i = 0; i < steps.size(); ++i)
        scenario.steps.push_back(readStep(steps[i], "step " + std::to_string(i)));
    return scenario;
}

}  // namespace tappino::replay
