#pragma once

#include "core/DeciderSettings.h"
#include "core/NoticeDecision.h"
#include "core/Playback.h"

#include <optional>

namespace tappino {

// Turns the engine's decision into the sound and the lights the user actually gets.
namespace Notice {

// Takes the playback by value so the key path can move it through without a copy.
NoticeDecision decide(std::optional<Playback> playback, const DeciderSettings& settings);

}  // namespace Notice

}  // namespace tappino
