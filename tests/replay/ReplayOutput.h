#pragma once

#include "core/KeyKind.h"
#include "core/NoticeDecision.h"
#include "core/Playback.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tappino::replay {

// "character", "ignored" or "special:" followed by the key's raw value.
std::string kindText(const KeyKind& kind);

// The shortest text that reads back as the same double: 0.6, -0.5, 24.
std::string numberText(double value);

// One output line (without its line break) for one key-down step.
std::string keyDownLine(std::size_t step, const KeyKind& kind, const std::optional<Playback>& playback,
                        const NoticeDecision& notice, const std::vector<int>& draws);

}  // namespace tappino::replay
