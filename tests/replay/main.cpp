// decider-replay: runs one scenario file through the key-press road without a platform (classify,
// decide, notice) and prints one JSON line per key-down step. Exit status 2 for a scenario that is
// malformed or whose random script runs out or breaks its bound.
#include "ReplayOutput.h"
#include "ReplayRandomSource.h"
#include "Scenario.h"
#include "core/KeyKind.h"
#include "core/Notice.h"
#include "core/SoundDecider.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <type_traits>

namespace tappino::replay {
namespace {

// Reads the whole file before parsing; JSON syntax errors become ScenarioError, so they end with
// exit status 2 like a malformed scenario.
Scenario loadScenario(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScenarioError(std::string("cannot open the scenario file ") + path);
    std::stringstream text;
    text << file.rdbuf();
    try {
        return parseScenario(nlohmann::json::parse(text.str()));
    } catch (const nlohmann::json::exception& e) {
        throw ScenarioError(std::string("not valid JSON: ") + e.what());
    }
}

void run(const Scenario& scenario, std::ostream& out) {
    // Every copy of the random source writes to this list, so the runner sees the bounds drawn by
    // whichever copy the decider uses.
    auto bounds = std::make_shared<std::vector<int>>();
    SoundDecider decider = SoundDecider::make(scenario.settings, ReplayRandomSource(scenario.random, bounds));
    if (scenario.soundPitches)
        decider.setSoundPitches(*scenario.soundPitches);
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        try {
            std::visit(
                [&](const auto& step) {
                    using T = std::decay_t<decltype(step)>;
                    if constexpr (std::is_same_v<T, KeyDownStep>) {
                        // Cleared before each key-down, so its line lists only that step's draws;
                        // bounds drawn during other kinds of step are discarded.
                        bounds->clear();
                        const KeyModifiers mods(step.modifiers);
                        const KeyKind kind = KeyKind::make(step.keyCode, mods, step.repeat);
                        const bool shiftedLetter =
                            mods.contains(KeyModifiers::shift) && KeyKind::isLetterKey(step.keyCode);
                        auto playback =
                            decider.decide(kind, step.keyCode, shiftedLetter, step.mode, step.time);
                        // The notice is decided from this step's playback and the decider's
                        // current settings, which settings steps may have changed.
                        const NoticeDecision notice = Notice::decide(playback, decider.settings());
                        out << keyDownLine(i, kind, playback, notice, *bounds) << '\n';
                    } else if constexpr (std::is_same_v<T, ModeChangeStep>) {
                        decider.updateMode(step.mode, step.time);
                    } else if constexpr (std::is_same_v<T, SettingsStep>) {
                        decider.setSettings(step.settings);
                    } else {
                        decider.setSoundPitches(step.pitches);
                    }
                },
                scenario.steps[i]);
        } catch (const ScenarioError& e) {
            // Runtime faults such as an exhausted script get the step index, so a message reads
            // "step 4: the random script has no value left for the bound 3".
            throw ScenarioError("step " + std::to_string(i) + ": " + e.what());
        }
    }
}

}  // namespace
}  // namespace tappino::replay

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: decider-replay SCENARIO.json\n";
        return 2;
    }
    try {
        tappino::replay::run(tappino::replay::loadScenario(argv[1]), std::cout);
    } catch (const tappino::replay::ScenarioError& e) {
        // The lines printed for earlier steps are written out before the error message.
        std::cout.flush();
        std::cerr << "decider-replay: " << argv[1] << ": " << e.what() << '\n';
        return 2;
    }
    return 0;
}
