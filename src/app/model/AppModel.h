#pragma once

#include "app/library/CustomSoundStore.h"
#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchive.h"
#include "app/library/SoundSetStore.h"
#include "app/model/AppModelServices.h"
#include "app/model/ExcludedApp.h"
#include "app/model/KeyRoad.h"
#include "app/model/UpdateChecker.h"
#include "app/platform/Defaults.h"
#include "app/platform/InputSource.h"
#include "app/platform/Scheduler.h"
#include "app/platform/SecureInputHolder.h"
#include "app/system/FrontmostAppWatcher.h"
#include "app/system/PermissionMonitor.h"
#include "core/DeciderSettings.h"
#include "core/InputSourceOverrides.h"
#include "core/KeyKind.h"
#include "core/PauseState.h"
#include "core/SecureInputLeakDetector.h"
#include "core/SoundDecider.h"
#include "core/SoundSet.h"
#include "core/UpdateInfo.h"
#include "core/Uuid.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tappino {

class ThreadInbox;

// The nine tabs of the settings window, in their order; never stored.
enum class SettingsTab {
    general,
    english,
    japanese,
    specialKeys,
    sounds,
    pitchScale,
    sets,
    excludedApps,
    inputSources
};

// The one application model: owns the stores and the services' state, holds every value the menu and the
// screens show, and offers their operations. Main thread only, but for the key road it owns (KeyRoad.h
// holds its threading contract), which it feeds with a new state whenever a value a key press is judged by
// changes. Every change of a shown value is announced with `changed()` and the signal of its group.
class AppModel final : public QObject {
    Q_OBJECT

  public:
    static constexpr Scheduler::Duration menuBarLightDuration{300};
    static constexpr Scheduler::Duration soundTestAccentDelay{300};
    static constexpr Scheduler::Duration seriesPreviewStep{900};
    static constexpr std::chrono::milliseconds updateStartDelay{10000};
    static constexpr double leakThresholdSeconds = 5.0;
    // How long a settings change may wait before it is written, so that a drag writes once.
    static constexpr Scheduler::Duration settingsSaveDelay{400};

    // Keys of the values the model keeps in the defaults.
    static constexpr std::string_view settingsKey = "deciderSettings";
    static constexpr std::string_view lastAppliedSetIDKey = "lastAppliedSetID";
    static constexpr std::string_view checkForUpdatesKey = "checkForUpdates";
    static constexpr std::string_view offPathKey = "launchAtLoginOffPath";
    static constexpr std::string_view initializedPathKey = "launchAtLoginInitializedPath";

    explicit AppModel(const AppModelServices& services, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // Shown values.
    InputMode mode() const { return m_mode; }
    const std::string& inputSourceName() const { return m_inputSourceName; }
    const std::string& currentInputSourceID() const { return m_currentInputSourceID; }
    const QList<ExcludedApp>& excludedApps() const { return m_excludedApps; }
    const InputSourceOverrides& inputSourceOverrides() const { return m_inputSourceOverrides; }
    bool permissionGranted() const { return m_permissionGranted; }
    bool tapActive() const { return m_tapActive; }
    const DeciderSettings& settings() const { return m_settings; }
    bool checkForUpdates() const { return m_checkForUpdates; }
    const std::optional<UpdateInfo>& availableUpdate() const { return m_availableUpdate; }
    SettingsTab settingsTab() const { return m_settingsTab; }
    bool isImporting() const { return m_isImporting; }
    const std::vector<CustomSound>& customSounds() const { return m_customSounds; }
    const std::optional<Uuid>& lastAppliedSetID() const { return m_lastAppliedSetID; }
    const std::vector<SoundSet>& soundSets() const { return m_soundSets; }
    const PauseState& pause() const { return m_pause; }
    const std::optional<SecureInputHolder>& secureInputHolder() const { return m_secureInputHolder; }
    bool secureInputLeaked() const { return m_secureInputLeaked; }
    bool menuBarLit() const { return m_menuBarLit; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    const std::optional<QString>& loginItemError() const { return m_loginItemError; }
    bool loginItemNeedsApproval() const { return m_loginItemNeedsApproval; }
    bool onboardingRequested() const { return m_onboardingRequested; }
    void setOnboardingRequested(bool requested) { m_onboardingRequested = requested; }
    const std::optional<std::string>& previewingSeriesID() const { return m_previewingSeriesID; }
    const std::optional<std::string>& previewingSound() const { return m_previewingSound; }
    bool canRestoreBeforeAsmr() const { return m_canRestoreBeforeAsmr; }
    bool isPausedNow() const;

    // Owned parts the screens use directly.
    // The key road's engine: read it only on the thread that delivers keys (tests: the main thread).
    const SoundDecider& decider() const { return m_road->decider(); }
    const KeyRoad& keyRoad() const { return *m_road; }
    AppModelPlayer& player() { return m_player; }
    CustomSoundStore& soundStore() { return m_soundStore; }
    SoundSetStore& setStore() { return m_setStore; }
    PermissionMonitor& permission() { return m_permission; }
    const UpdateChecker& updateChecker() const { return m_updateChecker; }
    Scheduler& scheduler() { return m_services.scheduler; }
    bool hasPauseTimer() const { return m_pauseTimer != 0; }
    std::function<void()> openSettingsHandler;

    // Writes with their change handlers.
    void setSettings(const DeciderSettings& settings);
    void setCheckForUpdates(bool on);
    void setLaunchAtLogin(bool on);
    void setSettingsTab(SettingsTab tab);
    // Writes a settings change that is still waiting; the model does so itself when it ends.
    void flushSettings();

    // Key press road: the input source as the screens show it.
    void refreshInputSource();
    static bool isFrontAppExcluded(const std::optional<QString>& bundleID, const QList<ExcludedApp>& list);

    // Settings.
    void applyAsmrRecommendation();
    void restoreSettingsBeforeAsmr();

    // Pause, sound test, series.
    void startPause(double seconds, bool indefinitely);
    // The menu's "until resumed": the timer dropped, then paused without end.
    void pauseIndefinitely();
    void resume();
    void expirePauseIfNeeded();
    void playSoundTest();
    void applySeries(const std::string& seriesID);
    void previewSeries(const std::string& seriesID);
    void stopSeriesPreview();

    // Sets. Applying or saving a set remembers it as the current one.
    SoundSet saveCurrentSettingsAsSet(const std::string& name);
    void applySet(const Uuid& id);
    bool isActiveSet(const Uuid& id) const;
    void rememberAppliedSet(const Uuid& id);
    // Publishes the saved sets again after a rename or delete through setStore().
    void reloadSoundSets();
    // Blocks while the archive is written.
    std::optional<SoundSetExportFailure> exportSet(const Uuid& id, const std::string& destination);

    // Custom sounds and imports. One import at a time: a refused one answers at once; otherwise the
    // file work runs off the main thread and `done` runs on it, and only while the model exists.
    void importSounds(const std::vector<std::string>& paths,
                      std::function<void(SoundImporter::ImportResult)> done);
    // The preview's work folder belongs to the caller: import it or remove it.
    void previewSetArchive(const std::string& path, std::function<void(SoundSetArchive::PreviewResult)> done);
    // Always removes the preview's work folder, except when refused as busy.
    void importSetArchive(SoundSetPreview preview, std::function<void(SoundSetArchive::ImportResult)> done);
    // Publishes the library again and hands its files and pitches to the player and the engine.
    void reloadCustomSounds();
    void deleteCustomSound(const std::string& id);
    // The pitch a preview plays: base, the custom sound's own pitch and the step, within -24...24.
    int effectivePitch(int base, const std::string& sound, int step) const;
    // "ほかの取り込みの最中です": the reason every file of a refused sound import is skipped.
    static const std::string& importBusyText();

    // Permission, secure input, updates, login item.
    void requestPermission();
    void refreshSecureInput();
    static std::string appVersion();
    static std::int64_t appBuild();
    void refreshLoginItemStatus();
    // After the system wakes: an update check that fell due while it slept runs now.
    void systemResumed();
    // The secure-input notice's commands.
    void activateSecureInputHolder();
    void restartSecureInputHolder();

    // Excluded apps and input-source overrides; each saves only when the list or the overrides change.
    // The app a desktop file describes joins the list, unless it is this program or already listed.
    void addExcludedApp(const QString& desktopFilePath);
    void removeExcludedApp(const QString& bundleID);
    // No mode hands the source back to the automatic rule; the current source is read again at once.
    void setInputSourceOverride(const std::string& sourceID, std::optional<InputMode> mode);

    // Edits of one custom sound, each saved at once. A rename (trimmed; a blank one keeps the old name)
    // only publishes the list; gain and pitch also reach the player and the engine.
    void renameCustomSound(const std::string& id, const std::string& name);
    void setCustomSoundGain(const std::string& id, double gain);
    void setCustomSoundPitch(const std::string& id, int pitch);

    // Saving (AppModelStorage.cpp): why changes cannot be saved now, announced with statusChanged and
    // cleared by the next save that succeeds. watchSaves starts following the store's writes.
    const std::optional<SaveProblem>& saveProblem() const { return m_saveProblem; }
    void watchSaves();

  signals:
    // Any shown value changed, the menu-bar light excepted; the signals below name the group, so that a
    // screen refreshes only what it shows.
    void changed();
    void settingsChanged();
    void inputSourceChanged();
    void pauseChanged();
    void seriesPreviewChanged();
    // Permission, key tap, secure input, updates, login item, imports, the settings tab.
    void statusChanged();
    void customSoundsChanged();
    void setsChanged();
    void excludedAppsChanged();
    void overridesChanged();
    // Lit for a moment at a key press; alone, so open screens do not refresh on every key.
    void menuBarLightChanged();

  private:
    // The steps of the key road and the change handlers: the model's own, never a screen's. Tests reach
    // them through AppModelTestAccess.
    friend class AppModelTestAccess;

    enum class Change {
        settings,
        inputSource,
        pause,
        seriesPreview,
        status,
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
    // Takes an already read source, so the key path asks the input framework only once.
    void applyInputSource(const InputSourceInfo& source);
    void setMode(InputMode mode);
    void lightMenuBarIcon();
    void showNoticeLights(bool menuBar, bool screenEdge);
    void syncCustomSoundPitches();
    std::shared_ptr<const SoundDecider::SoundPitches> libraryPitches() const;
    void saveSettings(const DeciderSettings& settings);
    void scheduleSettingsSave();
    DeciderSettings loadSettings() const;
    void permissionChanged(bool granted);
    void permissionTick();
    void syncKeyTap();
    void onCheckForUpdatesChanged(bool oldValue);
    void receiveAvailableUpdate(const std::optional<UpdateInfo>& info);
    void onLaunchAtLoginChanged(bool oldValue);
    void initializeLaunchAtLogin();
    void setPause(const PauseState& pause);
    void cancelPauseTimer();
    void setMenuBarLit(bool lit);
    void updatePlayerCustomSounds();
    void runSeriesPreviewStep(std::vector<std::string> ids, std::size_t index, double volume);
    void setImporting(bool importing);
    // The set's settings as applying it now would give them, before normalizing.
    DeciderSettings settingsForApplying(const SoundSet& set) const;
    std::optional<Uuid> findActiveSet() const;

    AppModelServices m_services;
    AppModelPlayer& m_player;

    InputMode m_mode = InputMode::japanese;
    std::string m_inputSourceName;
    std::string m_currentInputSourceID;
    QList<ExcludedApp> m_excludedApps;
    InputSourceOverrides m_inputSourceOverrides;
    bool m_permissionGranted = false;
    bool m_tapActive = false;
    DeciderSettings m_settings;
    bool m_checkForUpdates = false;
    std::optional<UpdateInfo> m_availableUpdate;
    UpdateChecker m_updateChecker;
    SettingsTab m_settingsTab = SettingsTab::general;
    bool m_isImporting = false;
    std::vector<CustomSound> m_customSounds;
    std::optional<Uuid> m_lastAppliedSetID;
    std::vector<SoundSet> m_soundSets;
    // The current set, worked out again after a change of the settings, the sets or the sounds.
    mutable std::optional<Uuid> m_activeSetID;
    mutable bool m_activeSetDirty = true;
    PauseState m_pause = PauseState::running();
    std::optional<SecureInputHolder> m_secureInputHolder;
    bool m_secureInputLeaked = false;
    SecureInputLeakDetector m_leakDetector = SecureInputLeakDetector::make(leakThresholdSeconds);
    bool m_menuBarLit = false;
    bool m_launchAtLogin = false;
    std::optional<QString> m_loginItemError;
    bool m_loginItemNeedsApproval = false;
    bool m_onboardingRequested = false;
    FrontmostAppWatcher m_frontmost;
    PermissionMonitor m_permission;
    SoundSetStore m_setStore;
    CustomSoundStore m_soundStore;
    std::shared_ptr<const SoundDecider::SoundPitches> m_soundPitches;
    double m_modeTime = 0;
    std::uint64_t m_modeSerial = 0;
    std::shared_ptr<KeyRoad> m_road;
    // What the key thread hands back to this thread.
    std::unique_ptr<ThreadInbox> m_mainInbox;
    Scheduler::Token m_pauseTimer = 0;
    Scheduler::Token m_menuBarLitTimer = 0;
    Scheduler::Token m_settingsSaveTimer = 0;
    // What the settings file holds, as far as this run wrote or read it.
    std::optional<DeciderSettings> m_savedSettings;
    bool m_syncingLaunchAtLogin = false;
    std::optional<std::string> m_previewingSeriesID;
    std::optional<std::string> m_previewingSound;
    Scheduler::Token m_seriesPreviewTask = 0;
    bool m_canRestoreBeforeAsmr = false;
    std::optional<SaveProblem> m_saveProblem;
};

}  // namespace tappino
