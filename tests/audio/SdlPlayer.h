#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/audio/SdlAudioOutput.h"
#include "core/SeededRandomSource.h"

namespace tappino {

// A player on the real SDL output (the driver chosen by SDL_AUDIODRIVER) over fixture takes.
inline std::unique_ptr<ClickPlayer> makeSdlPlayer(const std::string& folder,
                                                  const std::vector<BuiltInSound>& catalog,
                                                  Scheduler& scheduler) {
    ClickPlayer::Parts parts;
    parts.soundsFolder = folder;
    parts.catalog = &catalog;
    parts.output = std::make_unique<SdlAudioOutput>();
    parts.random = std::make_unique<SeededRandomSource>(1);
    parts.scheduler = &scheduler;
    return std::make_unique<ClickPlayer>(std::move(parts));
}

}  // namespace tappino
