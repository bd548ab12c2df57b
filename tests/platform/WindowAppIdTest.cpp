/*
 * Tests how a window's facts (a GTK id, WM_CLASS, a process id) are resolved to the id of a
 * desktop file. SetUp points the XDG data variables at a temporary tree, writes desktop entries
 * into its system and Flatpak folders, and builds a fake proc folder with an exe link and a
 * NUL-separated cmdline per process; TearDown puts the variables back. A resolved id is the
 * desktop file's name without its suffix; when nothing matches, the result is "wmclass:" plus the
 * class, or an unknown GTK id as given. A second test reads the program that an Exec line starts.
 */
#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/FrontAppId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Desktop entries as distributions ship them, in the data folders of a session: the system's and
// Flatpak's exported ones. What a window carries often names its application otherwise than its
// desktop file; the id kept for it is always the file's name.
class WindowAppIdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before being overwritten, so TearDown can put back what the session had.
        m_savedHome = qgetenv("XDG_DATA_HOME");
        m_savedDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("home/.local/share")));
        // A colon-separated list, the system folder first and the Flatpak export folder second,
        // both inside the temporary tree.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath("usr/share") + u':' +
                                                   m_dir.filePath("flatpak/exports/share")));
        // Adds the group header and Type line each entry needs, so the calls below give only their
        // keys.
        const auto app = [this](const char* file, const char* body) {
            write(QStringLiteral("usr/share/applications/") + QLatin1StringView(file),
                  QByteArray("[Desktop Entry]\nType=Application\n") + body);
        };
        app("thunar.desktop", "Name=Thunar File Manager\nExec=thunar %F\nIcon=org.xfce.thunar\n");
        app("thunar-bulk-rename.desktop", "Name=Bulk Rename\nExec=thunar --bulk-rename %F\n");
        app("thunar-settings.desktop", "Name=File Manager Settings\nExec=thunar-settings\nNoDisplay=true\n");
        app("org.gnome.Nautilus.desktop",
            "Name=Files\nExec=nautilus --new-window %U\nDBusActivatable=true\nStartupNotify=true\n");
        app("nautilus-autorun-software.desktop",
            "Name=Run Software\nExec=nautilus-autorun-software %u\nNoDisplay=true\n");
        app("firefox-esr.desktop",
            "Name=Firefox ESR\nExec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=Firefox-esr\n");
        app("libreoffice-writer.desktop",
            "Name=LibreOffice Writer\nExec=libreoffice --writer %U\nStartupWMClass=libreoffice-writer\n");
        app("libreoffice-calc.desktop",
            "Name=LibreOffice Calc\nExec=libreoffice --calc %U\nStartupWMClass=libreoffice-calc\n");
        app("libreoffice-startcenter.desktop",
            "Name=LibreOffice\nExec=libreoffice %U\nStartupWMClass=libreoffice-startcenter\n");
        app("xterm.desktop", "Name=XTerm\nExec=xterm\n");
        app("xfce4-terminal.desktop", "Name=Xfce Terminal\nExec=xfce4-terminal\n");
        app("xfce4-terminal-settings.desktop", "Name=Terminal Settings\nExec=xfce4-terminal --preferences\n");
        app("python3.11.desktop", "Name=Python (v3.11)\nExec=/usr/bin/python3.11\nTerminal=true\n");
        write("flatpak/exports/share/applications/org.gnome.Calculator.desktop",
              "[Desktop Entry]\nType=Application\nName=Calculator\n"
              "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=gnome-calculator "
              "org.gnome.Calculator\n");

        // These process ids are the ones the cases in the resolve test name.
        process(100, "/usr/bin/thunar", {"thunar", "--daemon"});
        process(101, "/usr/bin/nautilus", {"nautilus", "--gapplication-service"});
        process(102, "/usr/lib/firefox-esr/firefox-esr", {"/usr/lib/firefox-esr/firefox-esr"});
        process(103, "/usr/lib/libreoffice/program/soffice.bin",
                {"/usr/lib/libreoffice/program/soffice.bin", "--writer"});
        process(104, "/usr/bin/xterm", {"xterm", "-class", "Scratch"});
        // Upgraded while it runs, with a command line it rewrote.
        process(105, "/usr/bin/xfce4-terminal (deleted)", {});
        process(106, "/app/bin/gnome-calculator", {"/app/bin/gnome-calculator"});
        // Process 107 has no exe link; only its sandbox's info file names the application, and
        // case 107 expects org.gnome.Calculator.
        write("proc/107/root/.flatpak-info", "[Application]\nname=org.gnome.Calculator\n");
        process(108, "/usr/bin/python3.11", {"python3", "/home/u/tool.py"});
        // Another user's process: the executable cannot be read, the command line can.
        write("proc/109/cmdline", QByteArray("/usr/bin/thunar\0", 16));
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", m_savedHome);
        qputenv("XDG_DATA_DIRS", m_savedDirs);
    }
    // Creates missing parent folders first; a failed open ends only this helper.
    void write(const QString& relative, const QByteArray& text) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void process(int pid, const QString& exe, const QList<QByteArray>& args) {
        const QString folder = m_dir.filePath(QStringLiteral("proc/%1").arg(pid));
        QDir().mkpath(folder);
        // A symbolic link whose target is the program path; the target does not have to exist in
        // the temporary tree.
        ASSERT_TRUE(QFile::link(exe, folder + QStringLiteral("/exe")));
        // The same layout as the kernel's cmdline: each argument ends with a NUL; an empty list
        // gives a single NUL.
        write(QStringLiteral("proc/%1/cmdline").arg(pid), args.join('\0') + '\0');
    }
    QString procFolder() const { return m_dir.filePath("proc"); }

    QTemporaryDir m_dir;
    QByteArray m_savedHome;
    QByteArray m_savedDirs;
};

// The layout of the WM_CLASS property: instance name, then class name, each ending with a NUL.
QByteArray wmClass(const char* instance, const char* windowClass) {
    return QByteArray(instance) + '\0' + QByteArray(windowClass) + '\0';
}

// In the cases, an executable shared by several entries (soffice) and a script run by an
// interpreter decide nothing, so the result falls back to the window class; a process folder that
// is missing does the same.
TEST_F(WindowAppIdTest, EveryIdAWindowCarriesLeadsToItsDesktopFile) {
    DesktopEntries entries(DesktopEntries::sessionFolders());
    using F = FrontAppId::WindowFacts;
    struct Case {
        const char* name;
        F facts;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"thunar: gtk id unlike the file", F{"org.xfce.Thunar", {}, wmClass("thunar", "Thunar"), 100},
         "thunar"},
        {"thunar: only its program tells", F{"org.xfce.Thunar", {}, wmClass("x", "Y"), 100}, "thunar"},
        {"thunar: another user's process", F{"org.xfce.Thunar", {}, {}, 109}, "thunar"},
        {"nautilus: gtk id is the file",
         F{"org.gnome.Nautilus", {}, wmClass("org.gnome.Nautilus", "Org.gnome.Nautilus"), 101},
         "org.gnome.Nautilus"},
        {"nautilus: an older window", F{{}, {}, wmClass("nautilus", "Nautilus"), 101}, "org.gnome.Nautilus"},
        {"firefox: class against StartupWMClass", F{{}, {}, wmClass("Navigator", "firefox-esr"), 102},
         "firefox-esr"},
        {"firefox: a window class of its own", F{{}, {}, wmClass("Navigator", "Firefox"), 102},
         "firefox-esr"},
        {"libreoffice writer", F{{}, {}, wmClass("libreoffice", "libreoffice-writer"), 103},
         "libreoffice-writer"},
        {"libreoffice: shared program decides nothing", F{{}, {}, wmClass("soffice", "Soffice"), 103},
         "wmclass:Soffice"},
        {"xterm", F{{}, {}, wmClass("xterm", "XTerm"), 104}, "xterm"},
        {"xterm -name -class", F{{}, {}, wmClass("scratch", "Scratch"), 104}, "xterm"},
        {"terminal upgraded while running", F{"org.xfce.Terminal", {}, wmClass("t", "T"), 105},
         "xfce4-terminal"},
        {"flatpak: gtk id",
         F{"org.gnome.Calculator", {}, wmClass("gnome-calculator", "Gnome-calculator"), 106},
         "org.gnome.Calculator"},
        {"flatpak: lower-case class", F{{}, {}, wmClass("org.gnome.calculator", "org.gnome.calculator"), {}},
         "org.gnome.Calculator"},
        {"flatpak: its sandbox's program", F{{}, {}, wmClass("gnome-calculator", "Gnome-calculator"), 106},
         "org.gnome.Calculator"},
        {"flatpak: its info file", F{{}, {}, wmClass("calc", "Calc"), 107}, "org.gnome.Calculator"},
        {"gtk id in another case", F{"org.gnome.nautilus", {}, {}, {}}, "org.gnome.Nautilus"},
        {"a script is not its interpreter", F{{}, {}, wmClass("tool.py", "Tool.py"), 108}, "wmclass:Tool.py"},
        {"unknown gtk id stays", F{"org.example.Unknown", {}, wmClass("u", "U"), 108}, "org.example.Unknown"},
        {"no process folder", F{{}, {}, wmClass("gone", "Gone"), 999}, "wmclass:Gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // procFolder() is passed in, so resolve reads the fake processes rather than the real
        // ones.
        EXPECT_EQ(FrontAppId::resolve(c.facts, entries, procFolder()), c.expected);
    }
}

// The result is the file name of the program started, past env and its assignments, past quotes,
// or the --command of a flatpak run. It is nullopt for a shell command, a bare interpreter, env
// alone, an unclosed quote, empty text, or a flatpak run without --command.
TEST(DesktopEntriesProgram, ReadsTheProgramAnExecStarts) {
    struct Case {
        const char* exec;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"thunar %F", "thunar"},
        {"/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {"\"/opt/My App/bin/my-app\" --new", "my-app"},
        {"env GDK_BACKEND=x11 /usr/bin/gimp %U", "gimp"},
        {"/usr/bin/flatpak run --branch=stable --command=gnome-calculator org.gnome.Calculator",
         "gnome-calculator"},
        {"flatpak run org.example.NoCommand", std::nullopt},
        {"sh -c \"foo | bar\"", std::nullopt},
        {"/usr/bin/python3.11", std::nullopt},
        {"env", std::nullopt},
        {"\"unclosed", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopEntries::programOfExec(QString::fromUtf8(c.exec)), c.expected);
    }
}

}  // namespace
}  // namespace tappino
