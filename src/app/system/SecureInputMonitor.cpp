/*
 * Finds which process holds secure input and describes it, and can ask a regular, non-terminal
 * application to quit and then reopen it. The holder's pid comes from SecureInput::securePID,
 * given the console users and this user's id, and its name and kind from the running-apps lookup.
 * Reopening is driven by the scheduler: after the quit request, a poll every pollInterval checks
 * whether the process has ended, until a deadline quitDeadline after the request. Polls still
 * pending act only while m_alive has an owner.
 */
#include "app/system/SecureInputMonitor.h"

#include "core/SecureInput.h"

namespace tappino {

SecureInputMonitor::SecureInputMonitor(ConsoleUsers& consoleUsers, RunningApps& apps, Scheduler& scheduler,
                                       std::uint32_t userID, std::int32_t ownPID)
    : m_consoleUsers(consoleUsers),
      m_apps(apps),
      m_scheduler(scheduler),
      m_userID(userID),
      m_ownPID(ownPID) {}

SecureInputMonitor::~SecureInputMonitor() = default;

const QSet<QString>& SecureInputMonitor::terminalBundleIDs() {
    // The desktop-file ids of the common Linux terminals stand beside the two original ones.
    static const QSet<QString> ids{
        QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.googlecode.iterm2"),
        QStringLiteral("org.gnome.Terminal"),
        QStringLiteral("org.gnome.Console"),
        QStringLiteral("org.kde.konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("debian-xterm"),
        QStringLiteral("com.gexperts.Tilix"),
        QStringLiteral("Alacritty"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("kitty"),
        QStringLiteral("foot"),
    };
    return ids;
}

// A previous holder with the same pid and a name is reused as it is. One without a name is
// described again, since the process may be known by now. No secure-input pid means no holder.
std::optional<SecureInputHolder> SecureInputMonitor::currentHolder(
    const std::optional<SecureInputHolder>& previous) {
    const std::optional<std::int32_t> pid = SecureInput::securePID(m_consoleUsers.consoleUsers(), m_userID);
    if (!pid)
        return std::nullopt;
    if (previous && previous->name && previous->pid == *pid)
        return previous;
    return describeHolder(*pid);
}

// A holder always keeps its pid. The name and canActivate are set only for a non-empty localized
// name. isTerminal depends only on the bundle id being in the terminal set.
SecureInputHolder SecureInputMonitor::describeHolder(std::int32_t pid) {
    SecureInputHolder holder;
    holder.pid = pid;
    const std::optional<RunningApp> app = m_apps.appForPid(pid);
    if (!app)
        return holder;
    if (app->localizedName && !app->localizedName->isEmpty()) {
        holder.name = app->localizedName;
        holder.canActivate = app->isRegular;
    }
    holder.isTerminal = app->bundleID && terminalBundleIDs().contains(*app->bundleID);
    return holder;
}

// Does nothing for this program itself, an unknown or non-regular process, a terminal, a process
// with no bundle path, or a refused terminate request. The path is needed to open it again.
void SecureInputMonitor::quitAndReopen(std::int32_t pid) {
    if (pid == m_ownPID)
        return;
    const std::optional<RunningApp> app = m_apps.appForPid(pid);
    if (!app || !app->isRegular)
        return;
    if (app->bundleID && terminalBundleIDs().contains(*app->bundleID))
        return;
    if (!app->bundlePath)
        return;
    if (!m_apps.requestTerminate(pid))
        return;
    // The deadline is fixed from the request time, so the polls that follow stop at most about
    // quitDeadline later, whatever their count.
    const auto deadline = m_scheduler.now() + quitDeadline;
    if (m_apps.isTerminated(pid)) {
        m_apps.openAndActivate(*app->bundlePath);
        return;
    }
    const QString path = *app->bundlePath;
    std::weak_ptr<bool> alive = m_alive;
    // The path is copied into the callback, and the weak pointer keeps a poll from calling into a
    // monitor that has gone away.
    m_scheduler.after(pollInterval, [this, alive, pid, deadline, path] {
        if (alive.lock())
            waitForTermination(pid, deadline, path);
    });
}

void SecureInputMonitor::waitForTermination(std::int32_t pid, std::chrono::steady_clock::time_point deadline,
                                            const QString& bundlePath) {
    if (m_apps.isTerminated(pid)) {
        m_apps.openAndActivate(bundlePath);
        return;
    }
    if (m_scheduler.now() >= deadline)
        return;  // it did not quit in time: leave it alone
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.after(pollInterval, [this, alive, pid, deadline, bundlePath] {
        if (alive.lock())
            waitForTermination(pid, deadline, bundlePath);
    });
}

}  // namespace tappino
