#pragma once

#include "app/model/UpdateChecker.h"
#include "app/platform/Defaults.h"
#include "app/platform/SecureInputHolder.h"
#include "app/system/PermissionMonitor.h"
#include "core/SecureInputLeakDetector.h"
#include "core/UpdateInfo.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tappino {

class AppModel;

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

// What the program tells about itself and the system: the permission and the key tap, whether the
// sound output can be reached, secure input,
// updates, the login item, why changes cannot be saved, the welcome window's one offer, and the
// settings window's tab. Main thread.
class StatusPart final : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds updateStartDelay{10000};
    static constexpr double leakThresholdSeconds = 5.0;
    // Keys of the values kept in the defaults.
    static constexpr std::string_view checkForUpdatesKey = "checkForUpdates";
    static constexpr std::string_view offPathKey = "launchAtLoginOffPath";
    static constexpr std::string_view initializedPathKey = "launchAtLoginInitializedPath";

    explicit StatusPart(AppModel& model);

    // The permission to read the keyboards, and the key tap that runs exactly while it is present.
    bool permissionGranted() const { return m_permissionGranted; }
    bool tapActive() const { return m_tapActive; }
    // Linux has no system prompt: check again, then explain how to give read access to the keyboards.
    void requestPermission();
    PermissionMonitor& permission() { return m_permission; }

    // False while the player cannot reach the sound output: keys and previews are silent. Read from
    // what the player publishes at start and at every permission tick.
    bool soundOutputReachable() const { return m_soundOutputReachable; }

    // Secure input and the notice's commands.
    const std::optional<SecureInputHolder>& secureInputHolder() const { return m_secureInputHolder; }
    bool secureInputLeaked() const { return m_secureInputLeaked; }
    void refreshSecureInput();
    void activateSecureInputHolder();
    void restartSecureInputHolder();

    // Updates.
    bool checkForUpdates() const { return m_checkForUpdates; }
    void setCheckForUpdates(bool on);
    const std::optional<UpdateInfo>& availableUpdate() const { return m_availableUpdate; }
    const UpdateChecker& updateChecker() const { return m_updateChecker; }
    // After the system wakes: an update check that fell due while it slept runs now.
    void systemResumed();
    static std::string appVersion();
    static std::int64_t appBuild();

    // The login item.
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    const std::optional<QString>& loginItemError() const { return m_loginItemError; }
    bool loginItemNeedsApproval() const { return m_loginItemNeedsApproval; }
    void refreshLoginItemStatus();

    // Why changes cannot be saved now, cleared by the next save that succeeds. watchSaves starts
    // following the store's writes.
    const std::optional<SaveProblem>& saveProblem() const { return m_saveProblem; }
    void watchSaves();

    // The welcome window is offered once per run.
    bool onboardingRequested() const { return m_onboardingRequested; }
    void setOnboardingRequested(bool requested) { m_onboardingRequested = requested; }

    SettingsTab settingsTab() const { return m_settingsTab; }
    void setSettingsTab(SettingsTab tab);

  signals:
    void changed();

  private:
    friend class AppModel;
    friend class AppModelTestAccess;

    // Starts the permission, the tap, secure input, the login item and the update checker.
    void start();
    void permissionChanged(bool granted);
    void syncKeyTap();
    void refreshSoundOutput();
    void receiveAvailableUpdate(const std::optional<UpdateInfo>& info);
    void initializeLaunchAtLogin();
    void announce();

    AppModel& m_model;
    PermissionMonitor m_permission;
    UpdateChecker m_updateChecker;
    bool m_permissionGranted = false;
    bool m_tapActive = false;
    bool m_soundOutputReachable = true;
    std::optional<SecureInputHolder> m_secureInputHolder;
    bool m_secureInputLeaked = false;
    SecureInputLeakDetector m_leakDetector = SecureInputLeakDetector::make(leakThresholdSeconds);
    bool m_checkForUpdates = false;
    std::optional<UpdateInfo> m_availableUpdate;
    bool m_launchAtLogin = false;
    std::optional<QString> m_loginItemError;
    bool m_loginItemNeedsApproval = false;
    bool m_syncingLaunchAtLogin = false;
    std::optional<SaveProblem> m_saveProblem;
    bool m_onboardingRequested = false;
    SettingsTab m_settingsTab = SettingsTab::general;
};

}  // namespace tappino
