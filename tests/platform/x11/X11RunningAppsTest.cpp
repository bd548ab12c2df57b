/*
 * Drives the excluded-apps settings tab against real X11 windows. Each test writes desktop files
 * into a temporary data folder and opens an X11 front-app source and an app directory over them.
 * It then builds the model and the tab, creates client windows, and checks two things: which apps
 * the running-apps menu offers, and whether key presses sound while an added app is in front.
 * Setup must follow the tests' order: entries, front source, directory, then make(), then context
 * and tab.
 */
#include "app/platform/linux/XdgAppDirectory.h"
#include "platform/x11/X11Client.h"
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/ExcludedAppsTab.h"
#include "ui/settings/TabContext.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace tappino::test {
namespace {

// Marks a window as a dialog, from a connection of the test's own.
void makeDialog(std::uint32_t window) {
    // A null display name makes xcb use the DISPLAY variable, so this reaches the same server as
    // the tab's source.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // Interns with only_if_exists set to 0, so the atom is created when the server lacks it and a
    // name always yields an atom.
    const auto atom = [c](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    };
    const xcb_atom_t dialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    // Replaces the window's type with a list of one 32-bit atom, the dialog type; the first test
    // expects such a window to stay out of the menu.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dialog);
    // A round trip, so the change is made before the connection goes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

class X11RunningAppsTest : public ModelFixture {
  protected:
    X11RunningAppsTest() {
        // Only the test's desktop files, in the user's data folder, on a plain X11 session.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // Points the system data folders at a path that is never created, so no desktop file
        // outside the test's folder can be found.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.filePath("none")));
        // Both variables are cleared so session detection sees a plain X11 session rather than
        // Wayland.
        qunsetenv("XDG_SESSION_TYPE");
        qunsetenv("WAYLAND_DISPLAY");
        QDir().mkpath(data.filePath("applications"));
        // Each entry's StartupWMClass is the class given to the matching client window in the
        // tests; the Beta 2 and Beta 10 names exercise the menu's ordering.
        for (const auto& [id, name, windowClass] : {std::tuple{"org.example.Alpha", "Alpha", "AlphaWin"},
                                                    {"org.example.Beta10", "Beta 10", "Beta10Win"},
                                                    {"org.example.Beta2", "Beta 2", "Beta2Win"},
                                                    {"org.example.Gamma", "Gamma", "GammaWin"},
                                                    {"org.example.Dialog", "Dialog", "DialogWin"},
                                                    {"org.example.Own", "Own", "OwnWin"}}) {
            QFile file(data.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
            // EXPECT rather than ASSERT, since a fatal assertion cannot return out of a
            // constructor.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nStartupWMClass=%2\n")
                           .arg(name, windowClass)
                           .toUtf8());
        }
    }
    // The model lives in the base fixture and would otherwise outlive the front source and
    // directory it was made with, because base members are destroyed after these.
    ~X11RunningAppsTest() override {
        tab.reset();
        model.reset();
    }
    void trigger(const QString& item) {
        // Hidden actions are skipped, and every visible action with that exact text is triggered.
        for (QAction* action : tab->findChild<QMenu*>("runningMenu")->actions()) {
            if (action->isVisible() && action->text() == item)
                action->trigger();
        }
    }
    // What the menu of running apps offers.
    QStringList menuItems() const {
        // Reads the tab's list of running apps rather than the menu's actions, so the names come
        // in the tab's own order.
        QStringList names;
        for (const ExcludedAppsTab::RunningApp& app : tab->runningApps())
            names << app.name;
        return names;
    }
    // Whether a key pressed now, a quiet while after the last, sounds.
    bool keySounds() {
        // Moves the fixture's clock on by 5000 first, so the press is judged on its own and not as
        // a follow-up to the previous one.
        advance(5000);
        const std::size_t before = player.played.size();
        keys.press(0, seconds());
        // True only when this press added at least one playback to the player's record.
        return player.played.size() > before;
    }

    QTemporaryDir data;
    std::unique_ptr<DesktopEntries> entries;
    std::unique_ptr<X11FrontApp> frontApps;
    std::unique_ptr<XdgAppDirectory> directory;
    ScriptedDialogs dialogs;
    std::unique_ptr<TabContext> context;
    std::unique_ptr<ExcludedAppsTab> tab;
};

// Opens the source over the session folders, which the fixture's constructor has already pointed
// at the test's data folder.
TEST_F(X11RunningAppsTest, RunningWindowsAreOfferedByTheirDesktopNamesAndAnAddedOneIsSilencedInFront) {
    entries = std::make_unique<DesktopEntries>(DesktopEntries::sessionFolders());
    frontApps = X11FrontApp::open(*entries);
    ASSERT_NE(frontApps, nullptr);
    directory = XdgAppDirectory::forSession(frontApps.get());

    Client alpha(QByteArray("alpha\0AlphaWin\0", 15), 4242);
    // A second window of the same class, under another pid, must not add a second Alpha item.
    Client alphaAgain(QByteArray("alpha\0AlphaWin\0", 15), 4243);
    Client beta10(QByteArray("beta10\0Beta10Win\0", 17), 4244);
    Client beta2(QByteArray("beta2\0Beta2Win\0", 15), 4245);
    Client dialog(QByteArray("dialog\0DialogWin\0", 17), 4246);
    makeDialog(dialog.window());
    // A window carrying this test process's own pid, which the offered list below leaves out.
    Client own(QByteArray("own\0OwnWin\0", 11), static_cast<std::uint32_t>(::getpid()));
    // A class with no desktop file; it is absent from the offered list as well.
    Client stranger(QByteArray("stranger\0StrangerWin\0", 21), 4247);

    input.source = {"xkb:us::eng", "English (US)"};
    frontSource = frontApps.get();
    appDirectory = directory.get();
    make();
    context = std::make_unique<TabContext>(TabContext{*model, dialogs, directory.get()});
    tab = std::make_unique<ExcludedAppsTab>(*context);
    tab->show();
    // Dialog, Own and Stranger are left out, and Beta 2 comes before Beta 10: numbers in names are
    // compared by value, not by character.
    const QStringList offered{"Alpha", "Beta 2", "Beta 10"};
    // Windows reach the tab asynchronously, so the list is polled until it matches or the wait
    // runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuItems() == offered; }, windowWaitMs))
        << menuItems().join(", ").toStdString();

    // An app that starts, then ends, while the tab is shown.
    {
        // Gamma's window exists only inside this block; leaving it must bring the menu back to the
        // first three items.
        Client gamma(QByteArray("gamma\0GammaWin\0", 15), 4248);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return menuItems() == QStringList{offered} << "Gamma"; }, windowWaitMs))
            << menuItems().join(", ").toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuItems() == offered; }, windowWaitMs))
        << menuItems().join(", ").toStdString();

    // Added from the menu, it leaves the menu and keeps quiet while it is in front.
    trigger("Alpha");
    // The excluded app is stored under its desktop file's id with its display name.
    ASSERT_EQ(model->apps().excludedApps(), (QList<ExcludedApp>{{"org.example.Alpha", "Alpha"}}));
    EXPECT_EQ(menuItems(), (QStringList{"Beta 2", "Beta 10"}));
    // Before Alpha is in front, presses still sound.
    EXPECT_TRUE(keySounds());
    ASSERT_TRUE(activate(alpha.window()));
    // Polled, since the activation reaches the source asynchronously; once Alpha is in front,
    // presses fall silent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keySounds(); }, windowWaitMs));
    ASSERT_TRUE(activate(beta2.window()));
    // Bringing Beta 2 forward lifts the silence again; the extra check after the wait shows it
    // stays lifted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keySounds(); }, windowWaitMs));
    EXPECT_TRUE(keySounds());
}

// A window whose own ids name its application otherwise than its desktop file (GTK's application
// id): it is listed and silenced by the file's name, found through its class or its program.
TEST_F(X11RunningAppsTest, WindowsNamedOtherwiseThanTheirDesktopFilesAreListedAndSilenced) {
    // Two desktop files whose ids differ from their windows' ids: "files" has no reverse-domain
    // name, and the viewer's id differs from its window's org.example.ViewerApp.
    for (const auto& [file, body] : {std::pair{"files", "Name=Files\nExec=files %U\n"},
                                     {"org.example.Viewer", "Name=Viewer\nExec=viewer-bin %F\n"}}) {
        QFile entry(data.filePath(QStringLiteral("applications/%1.desktop").arg(file)));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\n") + body);
    }
    // A process of its own whose executable is the viewer's program.
    const QString program = data.filePath("bin/viewer-bin");
    QDir().mkpath(data.filePath("bin"));
    // A copy of sleep, so the running process's executable is named viewer-bin, matching the
    // viewer entry's Exec program.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess viewerProcess;
    viewerProcess.start(program, {"600"});
    // The process must be running before its window is made, since the viewer window is given this
    // process's pid.
    ASSERT_TRUE(viewerProcess.waitForStarted(windowWaitMs));

    // Entries are read only after the extra desktop files are written, so they are included.
    entries = std::make_unique<DesktopEntries>(DesktopEntries::sessionFolders());
    frontApps = X11FrontApp::open(*entries);
    ASSERT_NE(frontApps, nullptr);
    directory = XdgAppDirectory::forSession(frontApps.get());
    Client files(QByteArray("files\0Files\0", 12), 4250, "org.example.Files");
    // Its class View matches no StartupWMClass, so only its process's program can tie this window
    // to the viewer entry.
    Client viewer(QByteArray("view\0View\0", 10), static_cast<std::uint32_t>(viewerProcess.processId()),
                  "org.example.ViewerApp");

    input.source = {"xkb:us::eng", "English (US)"};
    frontSource = frontApps.get();
    appDirectory = directory.get();
    make();
    context = std::make_unique<TabContext>(TabContext{*model, dialogs, directory.get()});
    tab = std::make_unique<ExcludedAppsTab>(*context);
    tab->show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return menuItems() == QStringList{"Files", "Viewer"};
        },
        windowWaitMs))
        << menuItems().join(", ").toStdString();

    trigger("Files");
    trigger("Viewer");
    ASSERT_EQ(model->apps().excludedApps(),
              (QList<ExcludedApp>{{"files", "Files"}, {"org.example.Viewer", "Viewer"}}));
    for (const Client* client : {&files, &viewer}) {
        SCOPED_TRACE(client == &files ? "files" : "viewer");
        ASSERT_TRUE(activate(client->window()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !keySounds(); }, windowWaitMs));
    }
    // Once Files is removed from the list, bringing its window forward must make presses sound
    // again.
    model->apps().removeExcludedApp("files");
    ASSERT_TRUE(activate(files.window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keySounds(); }, windowWaitMs));
    // Ends the sleep process, which would otherwise run for its full 600 seconds.
    viewerProcess.kill();
    viewerProcess.waitForFinished(windowWaitMs);
}

}  // namespace
}  // namespace tappino::test
