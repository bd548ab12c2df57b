// The executable: wiring of the Linux services into the model, the tray and the entry.
#include "app/BuildConfig.h"
#include "app/audio/ClickPlayer.h"
#include "app/icons/StatusIcons.h"
#include "app/library/SndfileLibrary.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "app/model/KeyThreadPlayer.h"
#include "app/model/Migration.h"
#include "app/platform/ConsoleUsers.h"
#include "app/platform/RunningApps.h"
#include "app/platform/linux/AutostartLoginItem.h"
#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/DesktopNotice.h"
#include "app/platform/linux/EphemeralUpdateFetcher.h"
#include "app/platform/linux/EvdevPermission.h"
#include "app/platform/linux/InputSourceWatcher.h"
#include "app/platform/linux/KeyTap.h"
#include "app/platform/linux/LogindSleepWatcher.h"
#include "app/platform/linux/PortalAppearance.h"
#include "app/platform/linux/PortalReduceMotion.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "app/platform/linux/SessionKind.h"
#include "app/platform/linux/StatusNotifierItem.h"
#include "app/platform/linux/X11Compositor.h"
#include "app/platform/linux/X11FrontApp.h"
#include "app/platform/linux/XdgAppDirectory.h"
#include "app/platform/linux/XlibExit.h"
#include "app/system/KeyThread.h"
#include "app/system/QtScheduler.h"
#include "app/system/SecureInputMonitor.h"
#include "ui/edge/ScreenEdgeFlash.h"
#include "ui/flows/SetFlows.h"
#include "ui/menu/MenuAccessHelp.h"
#include "ui/menu/TrayIcon.h"
#include "ui/welcome/WelcomeWindow.h"

#include "ui/dialogs/QtDialogs.h"
#include "ui/entry/AbruptExit.h"
#include "ui/entry/AppDelegate.h"
#include "ui/entry/GraphicalSession.h"
#include "ui/entry/QuitSignals.h"
#include "ui/entry/SingleInstance.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

using namespace tappino;

namespace {

// Long enough for the panel to have taken the icon before another process starts.
constexpr int askGsettingsAfterTrayMs = 200;
// The sound files' library (and its codecs) loads, and the sounds the settings name are read, on the key
// thread once the icon is up: early enough for a first key, late enough not to compete with the icon.
constexpr int loadSoundFilesAfterTrayMs = 200;

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto problem = missingGraphicalSession(std::getenv)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    // With no session bus to find, libdbus would autolaunch one and leave it behind: never start one.
    struct stat runtimeBus {};
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (::stat((qgetenv("XDG_RUNTIME_DIR") + "/bus").constData(), &runtimeBus) != 0 ||
         !S_ISSOCK(runtimeBus.st_mode)))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The lock comes before anything else, so that of two starts at once only one goes on.
    SingleInstance instance(SingleInstance::defaultSocketPath(QString::fromUtf8(build::appId)));
    // A second start only hands its request over: it does so before the application and its display
    // connection are made, so that the running copy's window comes without that wait.
    if (!instance.claim()) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const QStringList files = SingleInstance::absolutePaths(arguments);
        switch (instance.handOverOrClaim(files, std::chrono::seconds(30))) {
            case SingleInstance::Outcome::handedOver:
                std::printf(files.isEmpty() ? "Tappino is already running: its settings window opens.\n"
                                            : "Tappino is already running: the files were handed to it.\n");
                return 0;
            case SingleInstance::Outcome::noAnswer:
                std::fprintf(stderr, "Tappino is already running but does not answer.\n");
                return 1;
            case SingleInstance::Outcome::claimed:
                break;
        }
    }
    // On Wayland the program runs on XWayland where it can, so its screen-edge panel can be placed.
    SessionKind::preferXcbOnWayland(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tappino"));
    QApplication::setDesktopFileName(QString::fromUtf8(build::appId));
    // A tray program: closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList files = SingleInstance::absolutePaths(QApplication::arguments().mid(1));
    // From here on a termination or a closed terminal waits for the event loop, which quits cleanly.
    QuitSignals quitSignals;
    instance.listen();

    QSettingsDefaults defaults(QSettingsDefaults::standardFilePath());
    migrateLegacyDefaults(
        [] {
            return QSettingsDefaults::openExisting(QSettingsDefaults::domainFilePath(build::legacyDomain));
        },
        defaults);

    QtScheduler scheduler;
    KeyTap keyTap;
    // Keys are heard, judged and played on their own thread, which also hosts the player and its timers.
    KeyThread keyThread(keyTap);
    struct OnKeyThread {
        KeyThread& thread;
        std::unique_ptr<QtScheduler> scheduler;
        std::unique_ptr<ClickPlayer> player;
        std::unique_ptr<AppModelClickPlayer> keyPlayer;
        std::unique_ptr<AppModelClickPlayer> screenPlayer;
        // Made and ended on the key thread; calls posted before the end still find them. Ending
        // closes the sound output, whose thread then no longer renders. At the end only: the player
        // waits there for a device open under way, which gives up on a hung server in seconds.
        void end() {
            thread.runBlocking([this] {
                screenPlayer.reset();
                keyPlayer.reset();
                player.reset();
                scheduler.reset();
            });
        }
        ~OnKeyThread() { end(); }
    } audio{keyThread, nullptr, nullptr, nullptr, nullptr};
    // The player is made on the key thread while this thread makes the watchers; it connects to the
    // sound server there while this thread makes the model and the icon.
    keyThread.post([&audio] {
        audio.scheduler = std::make_unique<QtScheduler>();
        audio.player = ClickPlayer::make(*audio.scheduler);
        audio.keyPlayer = std::make_unique<AppModelClickPlayer>(*audio.player);
        audio.screenPlayer =
            std::make_unique<AppModelClickPlayer>(*audio.player, AppModelClickPlayer::Plays::previews);
    });
    InputSourceWatcher inputSource;
    DesktopEntries desktopEntries(DesktopEntries::sessionFolders());
    std::unique_ptr<X11FrontApp> x11FrontApp = X11FrontApp::open(desktopEntries);
    NoFrontAppSource noFrontApp;
    FrontAppSource& frontApps = x11FrontApp ? static_cast<FrontAppSource&>(*x11FrontApp) : noFrontApp;
    EvdevPermission permission = EvdevPermission::forSystem();
    NoConsoleUsers consoleUsers;
    NoRunningApps runningApps;
    SecureInputMonitor secureInput(consoleUsers, runningApps, scheduler, ::getuid(), ::getpid());
    EphemeralUpdateFetcher updateFetcher;
    AutostartLoginItem loginItem(QString::fromUtf8(build::appId), AutostartLoginItem::currentProgramPath(),
                                 AutostartLoginItem::sessionPaths());
    // gsettings is a process of its own: asked once the tray icon shows, the portal meanwhile.
    PortalReduceMotion reduceMotion(QDBusConnection::sessionBus(), false);
    ScreenEdgeFlash screenFlash(scheduler, [] { return X11Compositor::isRunning(); });

    std::unique_ptr<XdgAppDirectory> appDirectory = XdgAppDirectory::forSession(x11FrontApp.get());
    // A fence: waits for the player posted above, made on the key thread while this thread made the
    // watchers. `audio` is read from here on, and this wait (the key thread's mutex) is what orders
    // its making before these reads. Making it does not reach the sound server (its device opens
    // later, on a thread of its own), so this waits for no server.
    keyThread.runBlocking([] {});
    // The screens' sounds are previews: an own sound not in use is read first, then played.
    KeyThreadPlayer player(keyThread, *audio.screenPlayer);
    AppModelServices services{
        .defaults = defaults,
        .scheduler = scheduler,
        .keyTap = keyThread,
        .inputSource = inputSource,
        .frontApps = frontApps,
        .appDirectory = *appDirectory,
        .permissionCheck = permission,
        .secureInput = secureInput,
        .runningApps = runningApps,
        .updateFetcher = updateFetcher,
        .loginItem = loginItem,
        .screenFlash = screenFlash,
        .player = player,
        .keyPlayer = audio.keyPlayer.get(),
        .postToKeyThread = [&keyThread](std::function<void()> work) { keyThread.post(std::move(work)); },
        .reduceMotion = [&reduceMotion] { return reduceMotion.reduceMotion(); },
        .bundlePath = AutostartLoginItem::currentProgramPath(),
        .soundsFolder = std::nullopt};
    AppModel model(services);
    keyThread.post([&audio] { audio.player->startEngine(); });

    QtDialogs dialogs;
    AppDelegate delegate({.model = model,
                          .dialogs = dialogs,
                          .quit = [] { QCoreApplication::quit(); },
                          .makeWelcomeWindow = [&model] { return new WelcomeWindow(model); },
                          .makeSettingsWindow =
                              [&model, &dialogs, &appDirectory] {
                                  return new SettingsWindow(TabContext{model, dialogs, appDirectory.get()});
                              }});

    QObject::connect(&model.status().permission(), &PermissionMonitor::accessHelpRequested, &app, [] {
        MenuAccessHelp::show(EvdevPermission::accessHelp(QString::fromUtf8(build::appId)));
    });
    // Before the tray, which may take the notice back until its end.
    DesktopNotice noTrayNotice(QString::fromUtf8(build::appId));
    StatusNotifierItem statusItem;
    TrayIcon tray(model, &statusItem);
    QObject::connect(&tray, &TrayIcon::quitRequested, &delegate, &AppDelegate::requestQuit);
    QObject::connect(&tray, &TrayIcon::settingsRequested, &delegate, &AppDelegate::openSettings);
    QObject::connect(&tray, &TrayIcon::saveSetRequested, &app,
                     [&model, &dialogs] { runSaveSetDialog(model, dialogs); });
    PortalAppearance appearance;
    StatusIcons::setDesktopPanelForeground([&appearance] { return appearance.panelForeground(); });
    QObject::connect(&appearance, &PortalAppearance::changed, &tray, &TrayIcon::redrawIcon);
    tray.show();
    QTimer::singleShot(askGsettingsAfterTrayMs, &reduceMotion, &PortalReduceMotion::askGsettings);
    QTimer::singleShot(loadSoundFilesAfterTrayMs, &app, [&keyThread, &audio] {
        keyThread.post([&audio] {
            SndfileLibrary::shared();
            audio.player->openSoundsInUse();
        });
    });
    tray.tellIfNoTray(
        [&noTrayNotice](const QString& title, const QString& body) { noTrayNotice.send(title, body); },
        [&noTrayNotice] { noTrayNotice.withdraw(); });
    LogindSleepWatcher sleepWatcher;
    sleepWatcher.onResume = [&model] { model.status().systemResumed(); };

    // Qt's X11 platform calls exit() when the X server goes away, and a library may: the keys and the
    // player stop before the static objects they read are destroyed, the file work still ends or rolls
    // back and the pending settings are written, as at a quit.
    AbruptExit abruptExit(
        [&keyThread, &audio] {
            keyThread.stop();
            audio.end();
        },
        [&model] { model.settings().flush(); });
    routeXlibExitToMainThread(&KeyThread::parkCurrentThreadForGood);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &delegate, &AppDelegate::requestQuit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager&) { delegate.requestQuit(); });
    QObject::connect(&instance, &SingleInstance::filesHandedOver, &delegate, &AppDelegate::openFiles);

    delegate.start();
    if (!files.isEmpty())
        delegate.openFiles(files);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        std::printf(
            "Tappino is running. Its menu is the key-cap icon in the panel's tray (system tray or status "
            "area).\n");
    else
        std::printf("Tappino is running. Start it again to open its settings.\n");
    if (::isatty(STDOUT_FILENO))
        std::printf("Press Ctrl-C here to end it.\n");
    std::fflush(stdout);
    return QApplication::exec();
}
