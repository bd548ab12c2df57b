#include "app/platform/linux/IBusAddress.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <signal.h>

#include <cerrno>

namespace tappino::IBusAddress {
namespace {

QString machineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(file.readAll()).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

// "<host>-<display>" as IBus names it: a Wayland display by its socket name, an X display by host
// (empty host meaning "unix") and display number without the screen.
QString displayPart() {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("unix-") + wayland;
    const QString display = qEnvironmentVariable("DISPLAY");
    QString host = display.section(QLatin1Char(':'), 0, 0);
    QString number = display.section(QLatin1Char(':'), 1).section(QLatin1Char('.'), 0, 0);
    if (host.isEmpty())
        host = QStringLiteral("unix");
    if (number.isEmpty())
        number = QStringLiteral("0");
    return host + QLatin1Char('-') + number;
}

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

QString addressFile() {
    const QString explicitFile = qEnvironmentVariable("IBUS_ADDRESS_FILE");
    if (!explicitFile.isEmpty())
        return explicitFile;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/ibus/bus/") + machineId() + QLatin1Char('-') + displayPart();
}

QString parseAddressFile(const QByteArray& contents) {
    QString address;
    qint64 pid = -1;
    for (const QByteArray& raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("IBUS_ADDRESS="))
            address = QString::fromUtf8(line.mid(13));
        else if (line.startsWith("IBUS_DAEMON_PID="))
            pid = line.mid(16).toLongLong();
    }
    if (address.isEmpty() || !processAlive(pid))
        return {};
    return address;
}

QString find() {
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QFile file(addressFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseAddressFile(file.read(4096));
}

}  // namespace tappino::IBusAddress
