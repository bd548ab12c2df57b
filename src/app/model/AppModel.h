#pragma once

#include "app/model/AppModelServices.h"
#include "app/model/AppsPart.h"
#include "app/model/ImportsPart.h"
#include "app/model/KeyRoad.h"
#include "app/model/OwnSoundsPart.h"
#include "app/model/SetsPart.h"
#include "app/model/SettingsPart.h"
#include "app/model/StatusPart.h"
#include "app/platform/Scheduler.h"
#include "app/system/FrontmostAppWatcher.h"
#include "core/PauseState.h"
#include "core/SoundDecider.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tappino {

class ThreadInbox;

// The one application model. Its front door: the parts, one per concern, each with its own commands and
// signals (settings, sets, own sounds, imports, apps and sources, status), and what is the model's own:
// the pause, the series, the menu-bar light, the player, and the key road, whose threading contract
// KeyRoad.h holds and which the model feeds with a new state whenever a value a key press is judged by
// changes. A store is written only by the part that owns it. Main thread only, but for the key road.
// Every change of a shown value is announced with its part's (or the model's) signal and `changed()`.
class AppModel final : public QObject {
    Q_OBJECT

  public:
    static constexpr Scheduler::Duration menuBarLightDuration{300};
    static constexpr Scheduler::Duration soundTestAccentDelay{300};
    static constexpr Scheduler::Duration seriesPreviewStep{900};

    explicit AppModel(const AppModelServices& services, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    SettingsPart& settings() { return m_settings; }
    SetsPart& sets() { return m_sets; }
    OwnSoundsPart& sounds() { return m_sounds; }
    ImportsPart& imports() { return m_imports; }
    AppsPart& apps() { return m_apps; }
    StatusPart& status() { return m_status; }

    // Pause.
    const PauseState& pause() const { return m_pause; }
    bool isPausedNow() const;
    void startPause(double seconds, bool indefinitely);
    // The menu's "until resumed": the timer dropped, then paused without end.
    void pauseIndefinitely();
    void resume();

    // The sound test and the built-in series.
    void playSoundTest();
    void applySeries(const std::string& seriesID);
    void previewSeries(const std::string& seriesID);
    void stopSeriesPreview();
    const std::optional<std::string>& previewingSeriesID() const { return m_previewingSeriesID; }
    const std::optional<std::string>& previewingSound() const { return m_previewingSound; }

    // Lit for a moment at a key press.
    bool menuBarLit() const { return m_menuBarLit; }

    // The key road's engine: read it only on the thread that delivers keys (tests: the main thread).
    const SoundDecider& decider() const { return m_road->decider(); }
    const KeyRoad& keyRoad() const { return *m_road; }
    AppModelPlayer& player() { return m_player; }
    Scheduler& scheduler() { return m_services.scheduler; }

  signals:
    // Any shown value changed, the menu-bar light excepted; the parts' signals and those below name
    // the group, so that a screen refreshes only what it shows.
    void changed();
    void pauseChanged();
    void seriesPreviewChanged();
    // Alone, so open screens do not refresh on every key.
    void menuBarLightChanged();

  private:
    // The parts share the model's services, its key road and its announcements; tests reach the steps
    // and the stores through AppModelTestAccess.
    friend class SettingsPart;
    friend class SetsPart;
    friend class OwnSoundsPart;
    friend class ImportsPart;
    friend class AppsPart;
    friend class StatusPart;
    friend class AppModelTestAccess;

    enum class Change {
        settings,
        inputSource,
        pause,
        seriesPreview,
        status,
        imports,
        customSounds,
        sets,
        excludedApps,
        overrides,
        menuBarLight
    };
    void announce(Change change);

    // Hands the key road the values a key press is judged by, as they stand now.
    void publishKeyRoad();
    void makeKeyRoad();
    // The values a key press is judged by, as they stand now.
    std::shared_ptr<const KeyRoadState> keyRoadState() const;
    void lightMenuBarIcon();
    void showNoticeLights(bool menuBar, bool screenEdge);
    // Hands the key road the custom sounds' pitches when they changed.
    void syncCustomSoundPitches();
    void permissionTick();
    void expirePauseIfNeeded();
    void setPause(const PauseState& pause);
    void cancelPauseTimer();
    void setMenuBarLit(bool lit);
    void runSeriesPreviewStep(std::vector<std::string> ids, std::size_t index, double volume);

    AppModelServices m_services;
    AppModelPlayer& m_player;
    FrontmostAppWatcher m_frontmost;

    // In the order they are made: the stores first, the settings repaired against the sounds there are.
    OwnSoundsPart m_sounds;
    SetsPart m_sets;
    SettingsPart m_settings;
    AppsPart m_apps;
    StatusPart m_status;
    ImportsPart m_imports;

    PauseState m_pause = PauseState::running();
    bool m_menuBarLit = false;
    std::shared_ptr<const SoundDecider::SoundPitches> m_soundPitches;
    std::shared_ptr<KeyRoad> m_road;
    // What the key thread hands back to this thread.
    std::unique_ptr<ThreadInbox> m_mainInbox;
    Scheduler::Token m_pauseTimer = 0;
    Scheduler::Token m_menuBarLitTimer = 0;
    std::optional<std::string> m_previewingSeriesID;
    std::optional<std::string> m_previewingSound;
    Scheduler::Token m_seriesPreviewTask = 0;
};

}  // namespace tappino
