#pragma once

#include "core/DeciderSettings.h"
#include "core/InputSourceOverrides.h"
#include "core/KeyKind.h"
#include "core/PauseState.h"
#include "core/SoundDecider.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tappino {

class AppModelPlayer;
class InputSource;
class Scheduler;
struct ExcludedApp;
struct InputSourceInfo;

// Everything a key press is judged by, as the model last published it. Immutable once published.
struct KeyRoadState {
    // Normalised.
    DeciderSettings settings;
    std::shared_ptr<const SoundDecider::SoundPitches> pitches;
    InputSourceOverrides overrides;
    QList<ExcludedApp> excludedApps;
    std::optional<QString> frontBundleID;
    std::string sourceID;
    InputMode mode = InputMode::japanese;
    // When the model saw the mode change, in seconds of the monotonic clock; a new serial each time.
    double modeTime = 0;
    std::uint64_t modeSerial = 0;
    PauseState pause = PauseState::running();
};

// The key-press road: classify, let pause and excluded apps stop the key, take the mode of the source that
// is current now, decide, play, and only then hand the lights to the main thread.
//
// Threading contract. `handleKeyDown`, `applyPending` and `decider` run on the key thread: the thread the
// key source delivers on (the program's dedicated key thread; the main thread in tests). The decider and
// its state (rest timer, burst count, rotation, scale walk) belong to that thread alone. The model
// publishes a new immutable `KeyRoadState` from the main thread with `publish`; the two threads share
// only that pointer, under a mutex held just to swap or copy it. The key thread picks the state up with
// `applyPending`, which the model posts to it and every key runs first. Nothing on the key thread waits
// for the main thread: what must be shown (the lit icon, the screen-edge flash, a source seen at a key
// press) leaves through the `Outlets`, which hand it to the main thread's inbox.
class KeyRoad {
  public:
    struct Outlets {
        // The notice's lights, after the sound was handed to the player.
        std::function<void(bool menuBar, bool screenEdge)> lights;
        // A key press found a source other than the published one (no notice arrived yet).
        std::function<void(const InputSourceInfo& source)> sourceSeen;
    };

    KeyRoad(const Scheduler& clock, InputSource& inputSource, AppModelPlayer& player, Outlets outlets,
            std::shared_ptr<const KeyRoadState> initial);
    KeyRoad(const KeyRoad&) = delete;
    KeyRoad& operator=(const KeyRoad&) = delete;

    // Main thread: stores the state for the key thread to pick up.
    void publish(std::shared_ptr<const KeyRoadState> state);
    std::shared_ptr<const KeyRoadState> published() const;

    // Key thread.
    void handleKeyDown(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time);
    void applyPending();
    const SoundDecider& decider() const { return m_decider; }

    static bool isFrontAppExcluded(const std::optional<QString>& bundleID, const QList<ExcludedApp>& list);

  private:
    const Scheduler& m_clock;
    InputSource& m_inputSource;
    AppModelPlayer& m_player;
    Outlets m_outlets;
    // Held only to swap or copy the pointer: neither side ever waits for more than that.
    mutable std::mutex m_publishedMutex;
    std::shared_ptr<const KeyRoadState> m_published;

    // Key thread only.
    std::shared_ptr<const KeyRoadState> m_applied;
    SoundDecider m_decider;
    InputMode m_mode;
};

}  // namespace tappino
