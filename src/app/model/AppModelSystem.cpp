/*
 * Keeps the model's view of the system in step: the key tap against the keyboard permission, the
 * secure-input holder and its leak judgement, update checks, the login item and the build's
 * version. Each handler compares a new reading with the stored field and announces Change::status
 * only when something shown differs. permissionTick drives the periodic work. The login-item
 * setter and refreshLoginItemStatus call each other, and m_syncingLaunchAtLogin stops the refresh
 * from writing the system's own state back to it.
 */
#include "app/model/AppModel.h"

#include "app/BuildConfig.h"
#include "app/platform/Defaults.h"
#include "app/platform/KeySource.h"
#include "app/platform/LoginItem.h"
#include "app/platform/PermissionCheck.h"
#include "app/platform/RunningApps.h"
#include "app/system/SecureInputMonitor.h"

#include <QPointer>
#include <QThread>

namespace tappino {

// Runs on the model's thread only; syncKeyTap runs even when the flag is unchanged, so a tap that
// failed to start gets another try.
void AppModel::permissionChanged(bool granted) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (granted != m_permissionGranted) {
        m_permissionGranted = granted;
        announce(Change::status);
    }
    syncKeyTap();
}

void AppModel::permissionTick() {
    // Each step can announce, and a listener may destroy the model; the QPointer is checked after
    // each step so no later step runs on a deleted object.
    const QPointer<AppModel> self(this);
    syncKeyTap();
    if (!self)
        return;
    expirePauseIfNeeded();
    if (!self)
        return;
    refreshSecureInput();
}

// The key tap runs exactly while the permission is present; a failed start is tried again next tick.
void AppModel::syncKeyTap() {
    KeySource& tap = m_services.keyTap;
    const bool granted = m_permission.granted();
    if (granted && !tap.isRunning())
        tap.start();
    else if (!granted && tap.isRunning())
        tap.stop();
    // Status counts as active only when the tap really runs: granted with a failed start reads as
    // inactive.
    const bool active = granted && tap.isRunning();
    if (active != m_tapActive) {
        m_tapActive = active;
        announce(Change::status);
    }
}

// Linux has no system prompt: check again, then explain how to give read access to the keyboards.
void AppModel::requestPermission() {
    m_permission.setGranted(m_services.permissionCheck.check());
    m_permission.openInputMonitoringSettings();
    syncKeyTap();
}

void AppModel::refreshSecureInput() {
    const auto holder = m_services.secureInput.currentHolder(m_secureInputHolder);
    bool shown = false;
    if (holder != m_secureInputHolder) {
        m_secureInputHolder = holder;
        shown = true;
    }
    // The leak detector is fed the wall clock, the holder's pid (none when nobody holds secure
    // input) and the frontmost app's pid on every refresh, whether or not the holder changed.
    const std::optional<std::int32_t> holderPID =
        holder ? std::optional<std::int32_t>(holder->pid) : std::nullopt;
    m_leakDetector.update(m_services.scheduler.wallNow(), holderPID, m_frontmost.pid());
    if (m_leakDetector.isLeaked() != m_secureInputLeaked) {
        m_secureInputLeaked = m_leakDetector.isLeaked();
        shown = true;
    }
    // A holder change and a leak change in one refresh give a single announcement.
    if (shown)
        announce(Change::status);
}

void AppModel::activateSecureInputHolder() {
    // The holder is read afresh rather than taken from the last refresh, and only a holder marked
    // activatable with a known program path is opened.
    const auto holder = m_services.secureInput.currentHolder(m_secureInputHolder);
    if (!holder || !holder->canActivate)
        return;
    const auto app = m_services.runningApps.appForPid(holder->pid);
    if (app && app->bundlePath)
        m_services.runningApps.openAndActivate(*app->bundlePath);
}

void AppModel::restartSecureInputHolder() {
    // Uses the holder from the last refresh; a terminal, or a holder that cannot be activated, is
    // never quit and reopened.
    const auto holder = m_secureInputHolder;
    if (holder && holder->canActivate && !holder->isTerminal)
        m_services.secureInput.quitAndReopen(holder->pid);
}

void AppModel::setCheckForUpdates(bool on) {
    // The field is set and announced first; onCheckForUpdatesChanged then gets the old value and
    // does nothing when it matches.
    const bool old = m_checkForUpdates;
    m_checkForUpdates = on;
    if (on != old)
        announce(Change::status);
    onCheckForUpdatesChanged(old);
}

void AppModel::onCheckForUpdatesChanged(bool oldValue) {
    if (m_checkForUpdates == oldValue)
        return;
    // Persists the choice, then tells the checker with a zero delay.
    m_services.defaults.setBool(checkForUpdatesKey, m_checkForUpdates);
    m_updateChecker.setEnabled(m_checkForUpdates, std::chrono::milliseconds(0));
}

void AppModel::receiveAvailableUpdate(const std::optional<UpdateInfo>& info) {
    m_availableUpdate = info;
    announce(Change::status);
}

std::string AppModel::appVersion() {
    // An empty build version reads as "0", so callers always get a non-empty string.
    const std::string version = build::version;
    return version.empty() ? "0" : version;
}

std::int64_t AppModel::appBuild() {
    return UpdateChecker::parseBuild(build::buildNumber);
}

void AppModel::setLaunchAtLogin(bool on) {
    const bool old = m_launchAtLogin;
    m_launchAtLogin = on;
    if (on != old)
        announce(Change::status);
    onLaunchAtLoginChanged(old);
}

void AppModel::onLaunchAtLoginChanged(bool oldValue) {
    // Nothing happens when the value is unchanged or while refreshLoginItemStatus copies the
    // system's state in, so only the user's changes reach the system. offPathKey records the
    // location where the user turned the item off; turning it on clears that record.
    if (m_launchAtLogin == oldValue || m_syncingLaunchAtLogin)
        return;
    if (m_launchAtLogin)
        m_services.defaults.remove(offPathKey);
    else
        m_services.defaults.setString(offPathKey, m_services.bundlePath.toStdString());
    // The error's description is kept for the screens; the status re-read that follows may clear
    // it again.
    const auto error = tappino::setLaunchAtLogin(m_services.loginItem, m_launchAtLogin);
    m_loginItemError = error ? std::optional<QString>(error->description) : std::nullopt;
    announce(Change::status);
    refreshLoginItemStatus();
}

void AppModel::refreshLoginItemStatus() {
    // With the guard set, setLaunchAtLogin only mirrors the system: the field and announcement
    // update, but onLaunchAtLoginChanged writes nothing.
    m_syncingLaunchAtLogin = true;
    setLaunchAtLogin(m_services.loginItem.status() == LoginItemStatus::enabled);
    m_syncingLaunchAtLogin = false;
    const LoginItemStatus status = m_services.loginItem.status();
    const bool needsApproval = status == LoginItemStatus::requiresApproval;
    if (needsApproval != m_loginItemNeedsApproval) {
        m_loginItemNeedsApproval = needsApproval;
        announce(Change::status);
    }
    const bool offMatches = m_services.defaults.string(offPathKey) == m_services.bundlePath.toStdString();
    if (!m_loginItemError)
        return;
    // The system still contradicts the user's recorded wish: the error stays shown.
    if (!needsApproval && offMatches == m_launchAtLogin)
        return;
    // Reached when approval is pending or the system agrees with the recorded wish, e.g. enabled
    // with no off-path for this location, or disabled with one; the error then goes.
    m_loginItemError.reset();
    announce(Change::status);
}

// The first start at a location registers the login item, unless the user turned it off there.
void AppModel::initializeLaunchAtLogin() {
    const std::string path = m_services.bundlePath.toStdString();
    const auto initPath = m_services.defaults.string(initializedPathKey);
    const auto offPath = m_services.defaults.string(offPathKey);
    const LoginItemStatus status = m_services.loginItem.status();
    // Registers only when this location was neither turned off nor initialised before and the item
    // is neither enabled nor awaiting approval.
    if (offPath != path && initPath != path && status != LoginItemStatus::enabled &&
        status != LoginItemStatus::requiresApproval) {
        if (const auto error = tappino::setLaunchAtLogin(m_services.loginItem, true)) {
            m_loginItemError = error->description;
            announce(Change::status);
        }
    }
    // The location is marked initialised whatever happened, so a failed registration is not tried
    // again on the next start.
    m_services.defaults.setString(initializedPathKey, path);
    refreshLoginItemStatus();
}

void AppModel::systemResumed() {
    m_updateChecker.checkIfDue();
}

}  // namespace tappino
