/*
 * Tests for turning launch at login on and off. setLaunchAtLogin is checked against RecordingItem,
 * a fake that only logs which call it got. AutostartLoginItem is checked against real desktop
 * entry files in a temporary folder: a per-user autostart folder and a system one. The program
 * files are real executables made by makeProgram, because an entry whose program is gone reports
 * notFound. The tests also cover the build-tree case, where a clone must defer to an installed
 * copy.
 */
#include "app/platform/LoginItem.h"
#include "app/platform/linux/AutostartLoginItem.h"
#include "app/platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

using S = LoginItemStatus;

// The status stays whatever `current` holds, since the register and unregister calls only log
// their name and return `failure`. A test therefore sees exactly which call setLaunchAtLogin chose
// from one status, and nothing more.
struct RecordingItem final : LoginItem {
    LoginItemStatus status() const override { return current; }
    std::optional<LoginItemError> registerItem() override {
        calls.push_back("register");
        return failure;
    }
    std::optional<LoginItemError> unregisterItem() override {
        calls.push_back("unregister");
        return failure;
    }
    LoginItemStatus current = S::notRegistered;
    std::optional<LoginItemError> failure;
    std::vector<std::string> calls;
};

// Only a mismatch calls the system. On means register unless already enabled. Off means unregister
// from enabled or requiresApproval, and leaves notRegistered and notFound alone.
TEST(SetLaunchAtLoginTest, CallsTheSystemOnlyWhenTheStatusNeedsIt) {
    struct Case {
        S status;
        bool enabled;
        const char* call;  // "" = none
    };
    const Case cases[] = {
        {S::enabled, true, ""},
        {S::notRegistered, true, "register"},
        {S::requiresApproval, true, "register"},
        {S::notFound, true, "register"},
        {S::enabled, false, "unregister"},
        {S::requiresApproval, false, "unregister"},
        {S::notRegistered, false, ""},
        {S::notFound, false, ""},
    };
    for (const Case& c : cases) {
        // The status is printed as its number next to the flag, so a failing row can be told
        // apart.
        SCOPED_TRACE(testing::Message() << int(c.status) << " " << c.enabled);
        RecordingItem item;
        item.current = c.status;
        EXPECT_EQ(setLaunchAtLogin(item, c.enabled), std::nullopt);
        // A row whose call is "" expects an empty list, so the row asserts that no call was made
        // at all.
        const std::vector<std::string> expected =
            *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(item.calls, expected);
    }
}

// The item returns the failure from registerItem, and setLaunchAtLogin passes it through
// unchanged, text included.
TEST(SetLaunchAtLoginTest, ARefusalReachesTheCallerWithItsDescription) {
    RecordingItem item;
    item.failure = LoginItemError{"Permission denied"};
    const auto error = setLaunchAtLogin(item, true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "Permission denied");
}

class AutostartTest : public ::testing::Test {
  protected:
    // The file is a real owner-executable script, because status tells an existing program from a
    // vanished one.
    QString makeProgram(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The user folder is config/autostart and the single system folder is etc/autostart. The last
    // two fields, a build folder and an installed path, stay empty here. Only the build-tree test
    // fills them.
    AutostartLoginItem item(const QString& program) {
        return AutostartLoginItem(
            "app.example.Test", program,
            {m_dir.filePath("config/autostart"), {m_dir.filePath("etc/autostart")}, {}, {}});
    }
    void writeFile(const QString& relative, const QByteArray& text) {
        const QString path = m_dir.filePath(relative);
        // Parent folders are created first, so nested paths such as etc/autostart/… can be written
        // in one call.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir m_dir;
};

TEST_F(AutostartTest, RegisteringWritesAnEntryWhoseExecStartsThisVeryProgram) {
    // Spaces, quotes, a dollar, a backslash, a backquote and a percent sign must survive quoting.
    const QString program = makeProgram(R"(my app "v2" $HOME \x `y` 100%)");
    AutostartLoginItem login = item(program);
    EXPECT_EQ(login.status(), S::notRegistered);
    ASSERT_EQ(login.registerItem(), std::nullopt);
    EXPECT_EQ(login.status(), S::enabled);

    const auto entry = DesktopEntry::load(login.userEntryPath());
    ASSERT_TRUE(entry);
    // splitExec giving back one argument equal to the path proves the Exec quoting round-trips
    // every special character in the name.
    EXPECT_EQ(DesktopEntry::splitExec(*entry->value("Exec")), QStringList{program});
    EXPECT_EQ(entry->value("TryExec"), program);
    EXPECT_EQ(entry->value("Type"), "Application");
    EXPECT_EQ(entry->value("Hidden"), "false");

    ASSERT_EQ(login.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(login.userEntryPath()));
    EXPECT_EQ(login.status(), S::notRegistered);
    // Unregistering with no entry on disk is not an error.
    EXPECT_EQ(login.unregisterItem(), std::nullopt);  // nothing there: still fine
}

// Each row writes a user entry, a system entry or both under the item's id plus .desktop, then
// reads status from a fresh item.
TEST_F(AutostartTest, StatusFollowsTheEntryOnDisk) {
    const QString program = makeProgram("tappino");
    const QByteArray exec = "Exec=\"" + program.toUtf8() + "\"\n";
    struct Case {
        const char* name;
        QByteArray user;    // empty = no user entry
        QByteArray system;  // empty = no system entry
        S expected;
    };
    const Case cases[] = {
        {"hidden", "[Desktop Entry]\n" + exec + "Hidden=true\n", "", S::notRegistered},
        {"disabled", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", "", S::notRegistered},
        {"program moved away", "[Desktop Entry]\nExec=/nonexistent/tappino\n", "", S::notFound},
        {"exec only, no TryExec", "[Desktop Entry]\n" + exec, "", S::enabled},
        {"exec in another group only", "[Other]\n" + exec + "[Desktop Entry]\nType=Application\n", "",
         S::notFound},
        {"system entry alone", "", "[Desktop Entry]\n" + exec, S::enabled},
        {"user entry hides the system one", "[Desktop Entry]\nHidden=true\n", "[Desktop Entry]\n" + exec,
         S::notRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees are wiped before each row so no entry from an earlier row is left on disk.
        QDir(m_dir.filePath("config")).removeRecursively();
        QDir(m_dir.filePath("etc")).removeRecursively();
        if (!c.user.isEmpty())
            writeFile("config/autostart/app.example.Test.desktop", c.user);
        if (!c.system.isEmpty())
            writeFile("etc/autostart/app.example.Test.desktop", c.system);
        EXPECT_EQ(item(program).status(), c.expected);
    }
}

// The system file cannot simply be removed here. Switching off from enabled instead writes a user
// entry with Hidden=true, and switching on again brings status back to enabled.
TEST_F(AutostartTest, UnregisteringASystemEntryHidesItForThisUser) {
    const QString program = makeProgram("tappino");
    writeFile("etc/autostart/app.example.Test.desktop",
              "[Desktop Entry]\nExec=\"" + program.toUtf8() + "\"\n");
    AutostartLoginItem login = item(program);
    ASSERT_EQ(setLaunchAtLogin(login, false), std::nullopt);
    EXPECT_EQ(login.status(), S::notRegistered);
    EXPECT_TRUE(DesktopEntry::load(login.userEntryPath())->isTrue("Hidden"));
    ASSERT_EQ(setLaunchAtLogin(login, true), std::nullopt);
    EXPECT_EQ(login.status(), S::enabled);
}

// The entry still names the removed old path, so the new copy sees notFound, and setLaunchAtLogin
// registers again with TryExec set to the new path.
TEST_F(AutostartTest, AMovedProgramIsRegisteredAgainAtItsNewPlace) {
    const QString oldProgram = makeProgram("old");
    ASSERT_EQ(item(oldProgram).registerItem(), std::nullopt);
    const QString newProgram = makeProgram("new");
    QFile::remove(oldProgram);
    AutostartLoginItem moved = item(newProgram);
    EXPECT_EQ(moved.status(), S::notFound);
    ASSERT_EQ(setLaunchAtLogin(moved, true), std::nullopt);
    EXPECT_EQ(moved.status(), S::enabled);
    EXPECT_EQ(DesktopEntry::load(moved.userEntryPath())->value("TryExec"), newProgram);
}

// An older build or a second install still on disk: its entry must not pass for this program's,
// or this copy would never register and the other would start at login.
TEST_F(AutostartTest, AnEntryStartingAnotherCopyThatStillExistsIsReplaced) {
    // The other copy still exists, so its entry is valid for it but reports notFound for this
    // program.
    const QString otherCopy = makeProgram("old-build");
    ASSERT_EQ(item(otherCopy).registerItem(), std::nullopt);
    const QString program = makeProgram("tappino");
    AutostartLoginItem login = item(program);
    EXPECT_EQ(login.status(), S::notFound);
    EXPECT_EQ(item(otherCopy).status(), S::enabled) << "still the other copy's own entry";

    ASSERT_EQ(setLaunchAtLogin(login, true), std::nullopt);
    EXPECT_EQ(login.status(), S::enabled);
    EXPECT_EQ(DesktopEntry::load(login.userEntryPath())->value("TryExec"), program);

    // The same program reached through a link is this program.
    const QString link = m_dir.filePath("link-to-tappino");
    // A symbolic link to the program is taken as the program itself, so its status is enabled.
    ASSERT_TRUE(QFile::link(program, link));
    EXPECT_EQ(item(link).status(), S::enabled);
}

// Running a clone after installing must not point the login item back into the clone: a build-tree
// copy defers to the installed one while it exists, and keeps its own entry only without one.
TEST_F(AutostartTest, ABuildTreeRunNeverTakesOverTheInstalledCopysEntry) {
    QDir().mkpath(m_dir.filePath("build/src/ui"));
    QDir().mkpath(m_dir.filePath("prefix/bin"));
    const QString built = makeProgram("build/src/ui/tappino");
    const QString installedPath = m_dir.filePath("prefix/bin/tappino");
    // This item carries a build folder and an installed path. A program inside the build folder
    // defers to the installed one once that file exists.
    const auto copy = [&](const QString& program) {
        return AutostartLoginItem("app.example.Test", program,
                                  {m_dir.filePath("config/autostart"),
                                   {m_dir.filePath("etc/autostart")},
                                   m_dir.filePath("build"),
                                   installedPath});
    };
    const auto turn = [&](const QString& program, bool on) {
        AutostartLoginItem login = copy(program);
        return setLaunchAtLogin(login, on);
    };
    // This helper returns the program the single user entry launches, read from TryExec.
    const auto startedProgram = [&] {
        return DesktopEntry::load(copy(built).userEntryPath())->value("TryExec").value_or(QString());
    };

    // No installed copy yet: the build tree keeps an entry of its own.
    ASSERT_EQ(turn(built, true), std::nullopt);
    EXPECT_EQ(startedProgram(), built);
    EXPECT_EQ(copy(built).status(), S::enabled);

    // Installed: the installed copy takes the entry over at its next start.
    const QString installed = makeProgram("prefix/bin/tappino");
    // At this point the entry still names the build-tree program, so the installed copy sees
    // notFound and registers itself.
    EXPECT_EQ(copy(installed).status(), S::notFound);
    ASSERT_EQ(turn(installed, true), std::nullopt);
    EXPECT_EQ(startedProgram(), installed);

    // The clone run again: the installed copy's entry counts as its own and stays as it is.
    EXPECT_EQ(copy(built).status(), S::enabled);
    ASSERT_EQ(turn(built, true), std::nullopt);
    EXPECT_EQ(startedProgram(), installed);

    // An entry the clone wrote earlier, met by the clone once installed: written for the installed copy.
    ASSERT_EQ(turn(built, false), std::nullopt);
    EXPECT_FALSE(QFile::exists(copy(built).userEntryPath()));
    // registerItem is called directly, with no prior status check, and it still writes the
    // installed path.
    ASSERT_EQ(copy(built).registerItem(), std::nullopt);
    EXPECT_EQ(startedProgram(), installed);

    // A program outside the build tree is never redirected, whatever is installed.
    const QString elsewhere = makeProgram("elsewhere");
    EXPECT_EQ(copy(elsewhere).targetProgram(), elsewhere);
}

TEST_F(AutostartTest, AFolderThatCannotBeWrittenGivesAFailureWithAText) {
    // A plain file named config blocks creating config/autostart, so registering has to fail with
    // a non-empty description.
    writeFile("config", "a file where the folder should be");
    const auto error = item(makeProgram("tappino")).registerItem();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->description.isEmpty());
}

}  // namespace
}  // namespace tappino
