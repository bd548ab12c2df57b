#pragma once

#include "core/DeciderSettings.h"
#include "core/InputMode.h"
#include "core/SoundDecider.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tappino::replay {

// A scenario file that cannot be run, or a run that cannot go on; the message says why.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct KeyDownStep {
    double time = 0;
    std::uint16_t keyCode = 0;
    std::uint8_t modifiers = 0;
    bool repeat = false;
    InputMode mode = InputMode::english;
};

struct ModeChangeStep {
    double time = 0;
    InputMode mode = InputMode::english;
};

struct SettingsStep {
    DeciderSettings settings;
};

struct SoundPitchesStep {
    SoundDecider::SoundPitches pitches;
};

using Step = std::variant<KeyDownStep, ModeChangeStep, SettingsStep, SoundPitchesStep>;

// Either a seed for the reproducible source or a script of values handed out in order.
struct RandomSpec {
    std::optional<std::uint64_t> seed;
    std::vector<int> script;
};

struct Scenario {
    DeciderSettings settings;
    RandomSpec random;
    std::optional<SoundDecider::SoundPitches> soundPitches;
    std::vector<Step> steps;
};

// Checks the whole file before anything runs; throws ScenarioError naming the faulty part.
Scenario parseScenario(const nlohmann::json& json);

}  // namespace tappino::replay
