/*
 * Decides reduceMotion() from two portal settings: GNOME's enable-animations and KDE's
 * AnimationDurationFactor. A gsettings process stands in for GNOME's setting until the portal
 * answers. Replies to the asynchronous reads and SettingChanged signals both mark the portal as
 * answered and feed apply(). gsettings runs in the background, and a timer kills it after the
 * limit. KDE's factor of 0 reduces motion whatever either GNOME source says.
 */
#include "app/platform/linux/PortalReduceMotion.h"

#include "app/platform/linux/PortalValue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QTimer>

namespace tappino {

namespace {

const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

}  // namespace

PortalReduceMotion::PortalReduceMotion(QDBusConnection bus, bool askGsettingsToo,
                                       std::chrono::milliseconds gsettingsLimit)
    : m_bus(std::move(bus)), m_gsettingsLimit(gsettingsLimit) {
    // gsettings is started before the bus check, so it still runs without a session bus.
    if (askGsettingsToo)
        askGsettings();
    if (!m_bus.isConnected())
        return;
    // Matched by path and interface only: the portal's name may change owners when it restarts.
    m_bus.connect(QString(), PortalValue::path, PortalValue::interface, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QDBusMessage)));
    read(gnomeGroup, gnomeKey);
    read(kdeGroup, kdeKey);
}

PortalReduceMotion::~PortalReduceMotion() {
    if (m_gsettings) {
        // The process is disconnected first, so its finished handler cannot run against this
        // object while it is killed; the wait is capped at 100 ms.
        m_gsettings->disconnect(this);
        m_gsettings->kill();
        m_gsettings->waitForFinished(100);
    }
}

bool PortalReduceMotion::reduceMotion() const {
    // Example: if the portal answered enable-animations true while gsettings printed false, the
    // result is false unless KDE's factor is 0.
    return m_kdeReduces || (m_portalAnswered ? m_gnomeReduces : m_gsettingsReduces);
}

void PortalReduceMotion::askGsettings() {
    if (m_gsettingsAsked)
        return;
    m_gsettingsAsked = true;
    m_gsettings = new QProcess(this);
    // Only a normal exit with code 0 counts; the output "false" means animations are off, and any
    // other output means motion is not reduced.
    connect(m_gsettings, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0)
            m_gsettingsReduces = m_gsettings->readAllStandardOutput().trimmed() == "false";
        m_gsettings->deleteLater();
        m_gsettings = nullptr;
    });
    // A process that fails to start sends no finished signal, so it is freed here; the null check
    // covers a handler that already ran.
    connect(m_gsettings, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_gsettings) {
            m_gsettings->deleteLater();
            m_gsettings = nullptr;
        }
    });
    m_gsettings->start(QStringLiteral("gsettings"), {QStringLiteral("get"), gnomeGroup, gnomeKey});
    // A kill ends with a crash exit, so finished discards the output and frees the process; a
    // process that already finished leaves the pointer null and nothing happens.
    QTimer::singleShot(static_cast<int>(m_gsettingsLimit.count()), this, [this] {
        if (m_gsettings)
            m_gsettings->kill();
    });
}

void PortalReduceMotion::read(const QString& group, const QString& key) {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(PortalValue::readCall(group, key)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // Only a successful reply marks the portal as answered; an error keeps the gsettings
        // answer in force.
        if (!reply.isError()) {
            m_portalAnswered = true;
            apply(group, key, reply.value().variant());
        }
        watcher->deleteLater();
    });
}

void PortalReduceMotion::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 3)
        return;
    // A change signal for any setting also counts as the portal answering.
    m_portalAnswered = true;
    apply(args[0].toString(), args[1].toString(), args[2]);
}

void PortalReduceMotion::apply(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = PortalValue::unwrap(raw);
    // A non-bool value for enable-animations is ignored, keeping the previous answer.
    if (group == gnomeGroup && key == gnomeKey && value.typeId() == QMetaType::Bool)
        m_gnomeReduces = !value.toBool();
    else if (group == kdeGroup && key == kdeKey) {
        bool ok = false;
        // Only a factor of exactly 0 reduces motion; 0.5 does not, and an unparsable value keeps
        // the previous answer.
        const double factor = value.toDouble(&ok);
        if (ok)
            m_kdeReduces = factor == 0.0;
    }
}

}  // namespace tappino
