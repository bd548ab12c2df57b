#include "core/Notice.h"

#include <utility>

namespace tappino {

NoticeDecision Notice::decide(std::optional<Playback> playback, const DeciderSettings& settings) {
    NoticeDecision decision;
    // Only an English key in burst mode with a light output gets lights; everything else passes as it is.
    if (!playback || playback->kind == PlaybackKind::other || settings.playMode == PlayMode::always ||
        settings.noticeOutput == NoticeOutput::sound) {
        decision.sound = std::move(playback);
        return decision;
    }
    if (settings.lightMenuBar)
        decision.lights.insert(NoticeLight::menuBar);
    if (settings.lightScreenEdge)
        decision.lights.insert(NoticeLight::screenEdge);
    if (decision.lights.isEmpty())
        decision.lights.insert(NoticeLight::menuBar);
    // A light-only notice drops the layered sounds too, so a margin bell on that key stays silent.
    if (settings.noticeOutput == NoticeOutput::soundAndLight)
        decision.sound = std::move(playback);
    return decision;
}

}  // namespace tappino
