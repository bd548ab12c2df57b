#pragma once

#include "core/NoticeLight.h"
#include "core/Playback.h"

#include <optional>

namespace tappino {

// What the user gets for one key press: the sound (with its layered sounds) and the lights.
struct NoticeDecision {
    std::optional<Playback> sound;
    NoticeLightSet lights;

    friend bool operator==(const NoticeDecision&, const NoticeDecision&) = default;
};

}  // namespace tappino
