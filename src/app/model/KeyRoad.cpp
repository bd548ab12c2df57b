/*
 * Runs each key press on the key thread against a state the main thread publishes. `publish` and
 * `published` only swap or copy one shared pointer under the mutex. `applyPending` compares the
 * newest published pointer with the last one applied and passes only the parts that differ to the
 * decider. `handleKeyDown` always runs `applyPending` first, then filters the key, takes the mode
 * of the input source current now, decides, plays, and hands any lights to the outlet. `m_mode`
 * holds the mode last given to the decider, whichever path set it.
 */
#include "app/model/KeyRoad.h"

#include "app/model/AppModelPlayer.h"
#include "app/model/ExcludedApp.h"
#include "app/platform/InputSource.h"
#include "app/platform/Scheduler.h"
#include "core/Notice.h"
#include "core/SystemRandomSource.h"

namespace tappino {

namespace {
// Seconds since the steady clock's epoch, as a double, so 1500 ms gives 1.5: the same unit as
// `modeTime`.
double secondsOf(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}
}  // namespace

KeyRoad::KeyRoad(const Scheduler& clock, InputSource& inputSource, AppModelPlayer& player, Outlets outlets,
                 std::shared_ptr<const KeyRoadState> initial)
    : m_clock(clock),
      m_inputSource(inputSource),
      m_player(player),
      m_outlets(std::move(outlets)),
      m_published(initial),
      m_applied(initial),
      m_decider(SoundDecider::make(initial->settings, SystemRandomSource())),
      m_mode(initial->mode) {
    // A null pitch table leaves the decider's pitches as `make` set them.
    if (initial->pitches)
        m_decider.setSoundPitches(*initial->pitches);
}

void KeyRoad::publish(std::shared_ptr<const KeyRoadState> state) {
    const std::lock_guard lock(m_publishedMutex);
    // The old state moves into the parameter, which is destroyed after the lock, so it is released
    // outside the mutex.
    m_published.swap(state);
}

std::shared_ptr<const KeyRoadState> KeyRoad::published() const {
    const std::lock_guard lock(m_publishedMutex);
    // A copy, so the caller keeps the state alive after the lock is gone.
    return m_published;
}

// Brings the decider up to the published state: only what changed since the last one reaches it, so its
// own state (rest timer, burst, rotation, scale walk) lives on as it would on one thread.
void KeyRoad::applyPending() {
    std::shared_ptr<const KeyRoadState> next = published();
    // The same object means nothing to do; an equal but newly published state still goes through
    // the checks below.
    if (next == m_applied)
        return;
    if (!(next->settings == m_decider.settings()))
        m_decider.setSettings(next->settings);
    if (next->pitches && next->pitches != m_applied->pitches && *next->pitches != m_decider.soundPitches())
        m_decider.setSoundPitches(*next->pitches);
    // A key press may already have moved `m_mode` to this mode; this test keeps one change from
    // reaching `updateMode` twice.
    if (next->modeSerial != m_applied->modeSerial && next->mode != m_mode) {
        m_mode = next->mode;
        m_decider.updateMode(next->mode, next->modeTime);
    }
    // Advanced even when no part reached the decider, so the next call compares against this
    // state.
    m_applied = std::move(next);
}

void KeyRoad::handleKeyDown(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time) {
    applyPending();
    // Held for the whole key: an outlet run inline may publish a newer state meanwhile.
    const std::shared_ptr<const KeyRoadState> state = m_applied;

    const KeyKind kind = KeyKind::make(keyCode, modifiers, isAutoRepeat);
    if (kind.isIgnored())
        return;
    if (state->pause.isPaused(m_clock.wallNow()))
        return;
    if (isFrontAppExcluded(state->frontBundleID, state->excludedApps))
        return;

    // The mode of the source current now is applied before the decision.
    const InputSourceInfo source = m_inputSource.currentForKey();
    const InputMode mode = state->overrides.modeForSourceID(source.id);
    if (mode != m_mode) {
        m_mode = mode;
        // The change time comes from the monotonic clock now, not from the key's `time`.
        m_decider.updateMode(mode, secondsOf(m_clock.now()));
    }
    // Each key press reports the source again until the main thread publishes a state that matches
    // it.
    if ((source.id != state->sourceID || mode != state->mode) && m_outlets.sourceSeen)
        m_outlets.sourceSeen(source);

    const bool shiftedLetter = modifiers.contains(KeyModifiers::shift) && KeyKind::isLetterKey(keyCode);
    std::optional<Playback> playback = m_decider.decide(kind, keyCode, shiftedLetter, mode, time);
    const NoticeDecision notice = Notice::decide(std::move(playback), m_decider.settings());
    if (notice.sound) {
        m_player.play(notice.sound->sound, notice.sound->volume, notice.sound->pitch);
        for (const Playback& layer : notice.sound->layered)
            m_player.play(layer.sound, layer.volume, layer.pitch);
    }
    const bool menuBar = notice.lights.contains(NoticeLight::menuBar);
    const bool screenEdge = notice.lights.contains(NoticeLight::screenEdge);
    // The outlet is called only when at least one light is on and an outlet is set.
    if ((menuBar || screenEdge) && m_outlets.lights)
        m_outlets.lights(menuBar, screenEdge);
}

// An unknown front app is never excluded; otherwise the bundle IDs are compared for exact
// equality.
bool KeyRoad::isFrontAppExcluded(const std::optional<QString>& bundleID, const QList<ExcludedApp>& list) {
    if (!bundleID)
        return false;
    for (const ExcludedApp& app : list) {
        if (app.bundleID == *bundleID)
            return true;
    }
    return false;
}

}  // namespace tappino
