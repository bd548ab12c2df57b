// The executable: wiring of the Linux services into the model and the tray, the single instance,
// and the quit path shared by the menu and the termination signals.
#include "app/BuildConfig.h"
#include "app/audio/ClickPlayer.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "app/model/Migration.h"
#include "app/platform/ConsoleUsers.h"
#include "app/platform/RunningApps.h"
#include "app/platform/linux/AutostartLoginItem.h"
#include "app/platform/linux/DesktopAppDirectory.h"
#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/EphemeralUpdateFetcher.h"
#include "app/platform/linux/EvdevPermission.h"
#include "app/platform/linux/InputSourceWatcher.h"
#include "app/platform/linux/KeyTap.h"
#include "app/platform/linux/PortalReduceMotion.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "app/platform/linux/X11Compositor.h"
#include "app/platform/linux/X11FrontApp.h"
#include "app/system/QtScheduler.h"
#include "app/system/SecureInputMonitor.h"
#include "ui/MenuAccessHelp.h"
#include "ui/ScreenEdgeFlash.h"
#include "ui/TrayIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

using namespace tappino;

namespace {

constexpr qint64 maxForwardedBytes = 1 << 20;
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// The running instance's socket, in the user's private runtime folder.
QString instanceSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/") + QString::fromUtf8(build::appId) + QStringLiteral(".instance");
}

QStringList absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        paths.append(QFileInfo(argument).absoluteFilePath());
    return paths;
}

// Hands the files to a running instance; false when none answers.
bool forwardToRunningInstance(const QString& socketPath, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(files.join(QLatin1Char('\n')).toUtf8());
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

// Opened documents: sound-set archives and song files by their extension, in any case; others ignored.
void handleOpenedFiles(const QStringList& files) {
    for (const QString& file : files) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == QLatin1String("tappinoset") || suffix == QLatin1String("tappinosong"))
            std::fprintf(stderr, "Tappino: opening %s is not supported yet\n", qUtf8Printable(file));
    }
}

void listenForOtherInstances(QLocalServer& server, const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(socketPath)) {
        std::fprintf(stderr, "Tappino: cannot listen on %s: %s\n", qUtf8Printable(socketPath),
                     qUtf8Printable(server.errorString()));
        return;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket] {
                const QByteArray data = socket->readAll();
                socket->deleteLater();
                if (data.size() <= maxForwardedBytes)
                    handleOpenedFiles(QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            });
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->bytesAvailable() > maxForwardedBytes)
                    socket->abort();
            });
        }
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tappino"));
    QApplication::setDesktopFileName(QString::fromUtf8(build::appId));
    // A tray program: closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList files = absolutePaths(QApplication::arguments().mid(1));
    const QString socketPath = instanceSocketPath();
    if (forwardToRunningInstance(socketPath, files))
        return 0;
    QLocalServer instanceServer;
    listenForOtherInstances(instanceServer, socketPath);

    QSettingsDefaults defaults(QSettingsDefaults::standardFilePath());
    migrateLegacyDefaults(
        [] {
            return QSettingsDefaults::openExisting(QSettingsDefaults::domainFilePath(build::legacyDomain));
        },
        defaults);

    QtScheduler scheduler;
    KeyTap keyTap;
    InputSourceWatcher inputSource;
    DesktopEntries desktopEntries(DesktopEntries::sessionFolders());
    std::unique_ptr<X11FrontApp> x11FrontApp = X11FrontApp::open(desktopEntries);
    NoFrontAppSource noFrontApp;
    FrontAppSource& frontApps = x11FrontApp ? static_cast<FrontAppSource&>(*x11FrontApp) : noFrontApp;
    EvdevPermission permission = EvdevPermission::forSystem([] {
        const QByteArray display = qgetenv("DISPLAY");
        return !display.isEmpty() && qgetenv("XDG_SESSION_TYPE") != "wayland";
    });
    NoConsoleUsers consoleUsers;
    NoRunningApps runningApps;
    SecureInputMonitor secureInput(consoleUsers, runningApps, scheduler, ::getuid(), ::getpid());
    EphemeralUpdateFetcher updateFetcher;
    AutostartLoginItem loginItem(QString::fromUtf8(build::appId), AutostartLoginItem::currentProgramPath(),
                                 AutostartLoginItem::sessionPaths());
    PortalReduceMotion reduceMotion;
    ScreenEdgeFlash screenFlash(scheduler, [] { return X11Compositor::isRunning(); });
    std::unique_ptr<ClickPlayer> clickPlayer = ClickPlayer::make(scheduler);
    AppModelClickPlayer player(*clickPlayer);

    DesktopAppDirectory appDirectory;
    AppModelServices services{.defaults = defaults,
                              .scheduler = scheduler,
                              .keyTap = keyTap,
                              .inputSource = inputSource,
                              .frontApps = frontApps,
                              .appDirectory = appDirectory,
                              .permissionCheck = permission,
                              .secureInput = secureInput,
                              .runningApps = runningApps,
                              .updateFetcher = updateFetcher,
                              .loginItem = loginItem,
                              .screenFlash = screenFlash,
                              .player = player,
                              .reduceMotion = [&reduceMotion] { return reduceMotion.reduceMotion(); },
                              .bundlePath = AutostartLoginItem::currentProgramPath(),
                              .soundsFolder = std::nullopt};
    AppModel model(services);

    // Quitting waits for a running import to finish.
    bool quitPending = false;
    const auto quitWhenIdle = [&] {
        if (quitPending && !model.isImporting())
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    const auto requestQuit = [&] {
        quitPending = true;
        quitWhenIdle();
    };
    QObject::connect(&model, &AppModel::changed, &app, quitWhenIdle);

    QObject::connect(&model.permission(), &PermissionMonitor::accessHelpRequested, &app, [] {
        MenuAccessHelp::show(EvdevPermission::accessHelp(QString::fromUtf8(build::appId)));
    });
    TrayIcon tray(model);
    QObject::connect(&tray, &TrayIcon::quitRequested, &app, requestQuit);
    tray.show();

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
            requestQuit();
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&](QSessionManager&) { requestQuit(); });

    if (!files.isEmpty())
        QTimer::singleShot(0, &app, [files] { handleOpenedFiles(files); });
    return QApplication::exec();
}
