/*
 * Tests XdgAppDirectory on a temporary tree with a user and a system applications folder, passed
 * in priority order and with a null second argument. write adds the desktop entry header to each
 * file. The tests cover lookup by id, the folder the picker opens in, the list of installed apps,
 * and the empty list of running apps when the second argument is null.
 */
#include "app/platform/linux/XdgAppDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tappino {
namespace {

class XdgAppDirectoryTest : public ::testing::Test {
  protected:
    void write(const QString& relativePath, const QByteArray& text) {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + text);
    }
    QString user() const { return dir.filePath("user/applications"); }
    QString system() const { return dir.filePath("system/applications"); }

    QTemporaryDir dir;
};

// The user's copy of Mine wins over the system one; Hidden=true in the user folder hides Gone
// although the system folder has it. A file in a subfolder gets a dash in its id, so kde4/konsole
// is not found, and neither is the empty id.
TEST_F(XdgAppDirectoryTest, AnIdIsFoundInTheFirstFolderThatHoldsIt) {
    write("user/applications/org.example.Mine.desktop", "Name=Mine\nIcon=/icons/mine.png\n");
    write("system/applications/org.example.Mine.desktop", "Name=System copy\n");
    write("system/applications/kde4/konsole.desktop", "Name=Konsole\nIcon=utilities-terminal\n");
    write("user/applications/org.example.Gone.desktop", "Name=Gone\nHidden=true\n");
    write("system/applications/org.example.Gone.desktop", "Name=Gone\n");
    write("system/applications/org.example.Plain.desktop", "Exec=plain\n");
    XdgAppDirectory apps({user(), system()}, nullptr);

    struct Case {
        const char* id;
        std::optional<InstalledApp> app;
    };
    const Case cases[] = {
        {"org.example.Mine",
         InstalledApp{"org.example.Mine", "Mine", "/icons/mine.png", user() + "/org.example.Mine.desktop"}},
        {"kde4-konsole",
         InstalledApp{"kde4-konsole", "Konsole", "utilities-terminal", system() + "/kde4/konsole.desktop"}},
        // Without a name the file name stands for it.
        {"org.example.Plain",
         InstalledApp{"org.example.Plain", "org.example.Plain", "", system() + "/org.example.Plain.desktop"}},
        {"org.example.Gone", std::nullopt},
        {"org.example.Missing", std::nullopt},
        {"kde4/konsole", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apps.appForID(c.id), c.app) << c.id;
}

TEST_F(XdgAppDirectoryTest, PickerOpensInTheSystemFolderThatHoldsApplications) {
    QDir().mkpath(user());
    QDir().mkpath(dir.filePath("empty/applications"));
    write("system/applications/a.desktop", "Name=A\n");
    // Only the system folder holds an entry here, so it is chosen although the user folder comes
    // first in the list.
    EXPECT_EQ(
        XdgAppDirectory({user(), dir.filePath("empty/applications"), system()}, nullptr).applicationsFolder(),
        system());
    // Nothing installed system-wide: the user's own folder.
    write("user/applications/b.desktop", "Name=B\n");
    EXPECT_EQ(XdgAppDirectory({user(), dir.filePath("empty/applications")}, nullptr).applicationsFolder(),
              user());
}

// The chooser's list: what the menus show, each id once from the first folder that holds it.
TEST_F(XdgAppDirectoryTest, InstalledAppsAreTheMenusEntriesOncePerId) {
    write("user/applications/org.example.Mine.desktop", "Name=Mine\n");
    write("system/applications/org.example.Mine.desktop", "Name=System copy\n");
    write("system/applications/kde4/konsole.desktop", "Name=Konsole\nIcon=utilities-terminal\n");
    write("user/applications/org.example.Gone.desktop", "Name=Gone\nHidden=true\n");
    write("system/applications/org.example.Gone.desktop", "Name=Gone\n");
    write("system/applications/org.example.Helper.desktop", "Name=Helper\nNoDisplay=true\n");
    write("system/applications/org.example.Nameless.desktop", "Name=\n");
    XdgAppDirectory apps({user(), system()}, nullptr);
    QStringList listed;
    for (const InstalledApp& app : apps.installedApps())
        listed << app.id + " " + app.name + " " + QFileInfo(app.path).absolutePath();
    listed.sort();
    EXPECT_EQ(listed,
              (QStringList{"kde4-konsole Konsole " + system() + "/kde4", "org.example.Mine Mine " + user()}));
}

// With no lister, runningApps is empty and watchRunningApps must return without calling anything
// that needs one.
TEST_F(XdgAppDirectoryTest, WithoutAWindowListerNothingRuns) {
    XdgAppDirectory apps({system()}, nullptr);
    EXPECT_TRUE(apps.runningApps().isEmpty());
    apps.watchRunningApps([] {});
}

}  // namespace
}  // namespace tappino
