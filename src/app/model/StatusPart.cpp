/*
 * Holds the status values the interface shows, and calls announce (one status change for the
 * model) only when one of them really changes. start wires the permission monitor's signal and
 * tick and the update checker's callback, then brings the tap, sound output, secure input and
 * login item up to date. The callbacks capture QPointer guards, so a destroyed target is skipped.
 * setLaunchAtLogin and refreshLoginItemStatus call each other through m_syncingLaunchAtLogin, so a
 * refresh copies the system's state without writing it back.
 */
#include "app/model/StatusPart.h"

#include "app/BuildConfig.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "app/platform/KeySource.h"
#include "app/platform/LoginItem.h"
#include "app/platform/PermissionCheck.h"
#include "app/platform/RunningApps.h"
#include "app/system/SecureInputMonitor.h"

#include <QPointer>
#include <QThread>

namespace tappino {

// The permission flag starts from the monitor's present answer. The update switch is off when its
// key is absent or holds no boolean.
StatusPart::StatusPart(AppModel& model)
    : m_model(model),
      m_permission(model.m_services.permissionCheck, model.m_services.scheduler),
      m_updateChecker(model.m_services.updateFetcher, model.m_services.scheduler, appVersion(), appBuild(),
                      build::makerHost),
      m_permissionGranted(m_permission.granted()),
      m_checkForUpdates(model.m_services.defaults.boolValue(checkForUpdatesKey).value_or(false)) {}

void StatusPart::announce() {
    m_model.announce(AppModel::Change::status);
}

void StatusPart::start() {
    connect(&m_permission, &PermissionMonitor::grantedChanged, this, &StatusPart::permissionChanged);
    // The signal reports only later changes, so the current value is pushed once by hand to set
    // the flag and the tap.
    permissionChanged(m_permission.granted());
    // Each tick polls the model's permission and the sound output.
    m_permission.setOnTick([model = QPointer<AppModel>(&m_model), self = QPointer<StatusPart>(this)] {
        if (model)
            model->permissionTick();
        if (self)
            self->refreshSoundOutput();
    });
    m_permission.start();

    syncKeyTap();
    refreshSoundOutput();
    refreshSecureInput();
    initializeLaunchAtLogin();

    m_updateChecker.setOnChange([self = QPointer<StatusPart>(this)](const std::optional<UpdateInfo>& info) {
        if (self)
            self->receiveAvailableUpdate(info);
    });
    m_updateChecker.setEnabled(m_checkForUpdates, updateStartDelay);
}

void StatusPart::permissionChanged(bool granted) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (granted != m_permissionGranted) {
        m_permissionGranted = granted;
        announce();
    }
    // Runs even when the flag did not change, so a tap that failed to start gets another try.
    syncKeyTap();
}

// The key tap runs exactly while the permission is present; a failed start is tried again next tick.
void StatusPart::syncKeyTap() {
    KeySource& tap = m_model.m_services.keyTap;
    const bool granted = m_permission.granted();
    if (granted && !tap.isRunning())
        tap.start();
    else if (!granted && tap.isRunning())
        tap.stop();
    // Active needs both conditions: with the permission present but a tap whose start failed,
    // active stays false and nothing is announced until the tap runs.
    const bool active = granted && tap.isRunning();
    if (active != m_tapActive) {
        m_tapActive = active;
        announce();
    }
}

void StatusPart::refreshSoundOutput() {
    const bool reachable = m_model.m_services.player.outputReachable();
    if (reachable == m_soundOutputReachable)
        return;
    m_soundOutputReachable = reachable;
    announce();
}

void StatusPart::requestPermission() {
    // A fresh check is stored before the settings open, and the tap sync after it starts the tap
    // at once if access already exists.
    m_permission.setGranted(m_model.m_services.permissionCheck.check());
    m_permission.openInputMonitoringSettings();
    syncKeyTap();
}

void StatusPart::refreshSecureInput() {
    SecureInputMonitor& secureInput = m_model.m_services.secureInput;
    const auto holder = secureInput.currentHolder(m_secureInputHolder);
    bool shown = false;
    if (holder != m_secureInputHolder) {
        m_secureInputHolder = holder;
        shown = true;
    }
    const std::optional<std::int32_t> holderPID =
        holder ? std::optional<std::int32_t>(holder->pid) : std::nullopt;
    // The detector is fed the wall time, the holder's pid (none without a holder) and the
    // frontmost app's pid.
    m_leakDetector.update(m_model.m_services.scheduler.wallNow(), holderPID, m_model.m_frontmost.pid());
    if (m_leakDetector.isLeaked() != m_secureInputLeaked) {
        m_secureInputLeaked = m_leakDetector.isLeaked();
        shown = true;
    }
    if (shown)
        announce();
}

void StatusPart::activateSecureInputHolder() {
    const auto holder = m_model.m_services.secureInput.currentHolder(m_secureInputHolder);
    if (!holder || !holder->canActivate)
        return;
    RunningApps& running = m_model.m_services.runningApps;
    const auto app = running.appForPid(holder->pid);
    if (app && app->bundlePath)
        running.openAndActivate(*app->bundlePath);
}

void StatusPart::restartSecureInputHolder() {
    // Uses the holder last stored by refreshSecureInput rather than a fresh query, and skips
    // terminals.
    const auto holder = m_secureInputHolder;
    if (holder && holder->canActivate && !holder->isTerminal)
        m_model.m_services.secureInput.quitAndReopen(holder->pid);
}

void StatusPart::setCheckForUpdates(bool on) {
    if (on == m_checkForUpdates)
        return;
    m_checkForUpdates = on;
    announce();
    m_model.m_services.defaults.setBool(checkForUpdatesKey, m_checkForUpdates);
    // A zero delay makes turning on check at once; turning off clears the offer through the
    // checker's callback.
    m_updateChecker.setEnabled(m_checkForUpdates, std::chrono::milliseconds(0));
}

void StatusPart::receiveAvailableUpdate(const std::optional<UpdateInfo>& info) {
    m_availableUpdate = info;
    announce();
}

void StatusPart::systemResumed() {
    m_updateChecker.checkIfDue();
}

std::string StatusPart::appVersion() {
    const std::string version = build::version;
    return version.empty() ? "0" : version;
}

std::int64_t StatusPart::appBuild() {
    return UpdateChecker::parseBuild(build::buildNumber);
}

void StatusPart::setLaunchAtLogin(bool on) {
    if (on == m_launchAtLogin)
        return;
    m_launchAtLogin = on;
    announce();
    // During refreshLoginItemStatus only the mirrored value and its announce happen; the defaults
    // and the system stay untouched.
    if (m_syncingLaunchAtLogin)
        return;
    const AppModelServices& services = m_model.m_services;
    // Turning off records this bundle path so initializeLaunchAtLogin does not register the item
    // here again; turning on erases that record.
    if (m_launchAtLogin)
        services.defaults.remove(offPathKey);
    else
        services.defaults.setString(offPathKey, services.bundlePath.toStdString());
    const auto error = tappino::setLaunchAtLogin(services.loginItem, m_launchAtLogin);
    m_loginItemError = error ? std::optional<QString>(error->description) : std::nullopt;
    announce();
    // Rereads the system, which puts the switch back when the change did not take.
    refreshLoginItemStatus();
}

void StatusPart::refreshLoginItemStatus() {
    const AppModelServices& services = m_model.m_services;
    m_syncingLaunchAtLogin = true;
    setLaunchAtLogin(services.loginItem.status() == LoginItemStatus::enabled);
    m_syncingLaunchAtLogin = false;
    const LoginItemStatus status = services.loginItem.status();
    const bool needsApproval = status == LoginItemStatus::requiresApproval;
    if (needsApproval != m_loginItemNeedsApproval) {
        m_loginItemNeedsApproval = needsApproval;
        announce();
    }
    // Example: the user turned it on, so the off path was removed and offMatches is false. If the
    // system still reports it off, m_launchAtLogin is false too, the two match and the error
    // stays. Once the system enables it they differ and the error clears.
    const bool offMatches = services.defaults.string(offPathKey) == services.bundlePath.toStdString();
    if (!m_loginItemError)
        return;
    // The system still contradicts the user's recorded wish: the error stays shown.
    if (!needsApproval && offMatches == m_launchAtLogin)
        return;
    m_loginItemError.reset();
    announce();
}

// The first start at a location registers the login item, unless the user turned it off there.
void StatusPart::initializeLaunchAtLogin() {
    const AppModelServices& services = m_model.m_services;
    const std::string path = services.bundlePath.toStdString();
    const auto initPath = services.defaults.string(initializedPathKey);
    const auto offPath = services.defaults.string(offPathKey);
    const LoginItemStatus status = services.loginItem.status();
    // Registers only when the user did not turn it off at this path, this path was never
    // initialized, and the system neither has the item enabled nor awaits approval.
    if (offPath != path && initPath != path && status != LoginItemStatus::enabled &&
        status != LoginItemStatus::requiresApproval) {
        if (const auto error = tappino::setLaunchAtLogin(services.loginItem, true)) {
            m_loginItemError = error->description;
            announce();
        }
    }
    // Written only when it changes: a write at every start would cost a synced save before the icon.
    if (initPath != path)
        services.defaults.setString(initializedPathKey, path);
    refreshLoginItemStatus();
}

void StatusPart::watchSaves() {
    // The store outlives the model; a model that is gone hears nothing.
    m_model.m_services.defaults.setSaveObserver(
        [self = QPointer<StatusPart>(this)](const std::optional<SaveProblem>& problem) {
            StatusPart* const part = self.data();
            // An equal problem is ignored, so repeated failures with the same cause announce once.
            if (!part || part->m_saveProblem == problem)
                return;
            part->m_saveProblem = problem;
            part->announce();
        });
}

void StatusPart::setSettingsTab(SettingsTab tab) {
    if (tab == m_settingsTab)
        return;
    m_settingsTab = tab;
    announce();
}

}  // namespace tappino
