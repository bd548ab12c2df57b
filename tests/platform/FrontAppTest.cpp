/*
 * Tests how the front application is tracked and named. FrontmostAppWatcher is driven through
 * ManualSource, whose notify callback plays the activation notice. start() must read the current
 * app once without telling the model, and later notices must land only in a later event-loop turn.
 * FrontAppId::resolve is checked against a temporary tree of desktop files and a proc-like folder.
 * DesktopEntries is checked against folder changes, and idFromCgroup against cgroup lines.
 */
#include "app/platform/linux/FrontAppId.h"
#include "app/system/FrontmostAppWatcher.h"
#include "platform/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using test::waitUntil;

// Keeps the callback watch() receives so a test can call it as the platform would; watches counts
// how often the watcher subscribed.
struct ManualSource final : FrontAppSource {
    FrontApp current() override { return front; }
    void watch(std::function<void(const FrontApp&)> onActivate) override {
        ++watches;
        notify = std::move(onActivate);
    }
    FrontApp front;
    int watches = 0;
    std::function<void(const FrontApp&)> notify;
};

TEST(FrontmostAppWatcherTest, StartRecordsSilentlyOnceAndActivationsArriveInALaterMainThreadTurn) {
    ManualSource source;
    source.front = {QStringLiteral("org.example.Editor"), 100};
    FrontmostAppWatcher watcher(source);
    EXPECT_EQ(watcher.bundleID(), std::nullopt);
    int changes = 0;
    watcher.setOnChange([&] { ++changes; });
    // A second start() must not subscribe again, so watches stays at 1.
    watcher.start();
    watcher.start();
    EXPECT_EQ(source.watches, 1);
    EXPECT_EQ(watcher.bundleID(), "org.example.Editor");
    EXPECT_EQ(watcher.pid(), 100);
    // Recording the app at start does not count as a change.
    EXPECT_EQ(changes, 0);

    source.notify({QStringLiteral("org.example.Mail"), 200});
    EXPECT_EQ(watcher.pid(), 100);  // not yet: the pair changes between main-thread work
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.bundleID(), "org.example.Mail");
    EXPECT_EQ(watcher.pid(), 200);
    EXPECT_EQ(changes, 1);

    source.notify({});  // nothing in front: both cleared, and the model is still told
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.bundleID(), std::nullopt);
    EXPECT_EQ(watcher.pid(), std::nullopt);
    EXPECT_EQ(changes, 2);
}

TEST(FrontmostAppWatcherTest, ANoticeAfterTheWatcherIsGoneDoesNothing) {
    ManualSource source;
    {
        FrontmostAppWatcher watcher(source);
        // The FAIL makes any call after destruction fail the test. The notice sent while the
        // watcher lives is only queued, so it too must be dropped when the watcher goes.
        watcher.setOnChange([] { FAIL() << "told after destruction"; });
        watcher.start();
        source.notify({QStringLiteral("x"), 1});
    }
    // This notice reaches a callback whose watcher is gone; processEvents then runs whatever was
    // queued.
    source.notify({QStringLiteral("y"), 2});
    QCoreApplication::processEvents();
}

class FrontAppIdTest : public ::testing::Test {
  protected:
    // proc/10 has flatpak info naming org.example.Flat, and proc/11 a scope for the installed
    // org.example.Scoped. proc/12 has a scope for an app with no desktop file.
    void SetUp() override {
        write("share/applications/org.example.Alpha.desktop",
              "[Desktop Entry]\nName=Alpha\nStartupWMClass=AlphaWin\n");
        write("share/applications/beta.desktop", "[Desktop Entry]\nName=Beta\n");
        write("share/applications/org.example.Flat.desktop", "[Desktop Entry]\nName=Flat\n");
        write("share/applications/org.example.Scoped.desktop", "[Desktop Entry]\nName=Scoped\n");
        write("proc/10/root/.flatpak-info", "[Application]\nname=org.example.Flat\nruntime=x\n");
        write("proc/11/cgroup",
              "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
              "app-gnome-org.example.Scoped-4242.scope\n");
        write("proc/12/cgroup", "0::/user.slice/app-gnome-org.example.Unknown-1.scope\n");
    }
    // Makes the parent folders first. ASSERT in a void helper ends only the helper, not the test.
    void write(const QString& relative, const QByteArray& text) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir m_dir;
};

TEST_F(FrontAppIdTest, ResolvesInTheDocumentedOrder) {
    DesktopEntries entries({m_dir.filePath("share/applications")});
    using F = FrontAppId::WindowFacts;
    // Instance then class, each ended by a NUL; the explicit length 15 (5+1+8+1) keeps the NULs
    // that a plain literal would cut at the first one.
    const QByteArray alphaClass("alpha\0AlphaWin\0", 15);
    struct Case {
        const char* name;
        F facts;
        std::optional<QString> expected;
    };
    // Expected order: an installed GTK id, an installed KDE desktop file, flatpak info, the pid's
    // systemd scope, then class or instance matched to desktop files. If nothing matches, an
    // uninstalled GTK id, then the KDE file name, then wmclass: with the class.
    const Case cases[] = {
        {"gtk id first", F{"beta", "org.example.Scoped.desktop", alphaClass, 10}, "beta"},
        {"kde desktop file", F{std::nullopt, "org.example.Scoped.desktop", alphaClass, 10},
         "org.example.Scoped"},
        {"an uninstalled gtk id gives way", F{"org.gnome.Gtk", "kde.desktop", alphaClass, 10},
         "org.example.Flat"},
        {"flatpak id", F{std::nullopt, std::nullopt, alphaClass, 10}, "org.example.Flat"},
        {"systemd scope", F{std::nullopt, std::nullopt, alphaClass, 11}, "org.example.Scoped"},
        {"unknown scope falls to the class", F{std::nullopt, std::nullopt, alphaClass, 12},
         "org.example.Alpha"},
        {"class by file name, any case", F{{}, {}, QByteArray("x\0BETA\0", 7), std::nullopt}, "beta"},
        {"instance when the class is unknown", F{{}, {}, QByteArray("beta\0Nope\0", 10), {}}, "beta"},
        {"fallback", F{{}, {}, QByteArray("n\0Strange\0", 10), {}}, "wmclass:Strange"},
        {"an unmatched gtk id is kept", F{"org.gnome.Gtk", "kde.desktop", QByteArray("n\0Strange\0", 10), {}},
         "org.gnome.Gtk"},
        {"then the kde file", F{{}, "org.kde.konsole.desktop", QByteArray("n\0Strange\0", 10), {}},
         "org.kde.konsole"},
        {"nothing known", F{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrontAppId::resolve(c.facts, entries, m_dir.filePath("proc")), c.expected);
    }
}

// Looking up an application that has no entry must not read every desktop file again (that ran on
// the main thread at each window switch); an application installed later is found once its folder
// changes.
TEST_F(FrontAppIdTest, EntriesAreReadAgainOnlyWhenAFolderChanges) {
    // The second folder does not exist yet; the test expects its later creation to be noticed.
    DesktopEntries entries({m_dir.filePath("share/applications"), m_dir.filePath("missing/applications")});
    EXPECT_TRUE(entries.contains("beta"));
    // Five misses and a pass of the event loop must leave scanCount at 1: lookups that fail are
    // answered from the first read.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(entries.contains("org.example.New"));
        EXPECT_EQ(entries.idForWindowClass("NewWin"), std::nullopt);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(entries.scanCount(), 1);

    // A file in a new subfolder must trigger a second scan, and its id joins the subfolder name
    // with a dash.
    write("share/applications/sub/org.example.New.desktop", "[Desktop Entry]\nName=New\n");
    ASSERT_TRUE(waitUntil([&] { return entries.scanCount() == 2; }));
    EXPECT_TRUE(entries.contains("sub-org.example.New"));
    write("share/applications/sub/later.desktop", "[Desktop Entry]\nName=Later\n");
    ASSERT_TRUE(waitUntil([&] { return entries.contains("sub-later"); })) << "a new subfolder is watched";
    write("missing/applications/made.desktop", "[Desktop Entry]\nName=Made\n");
    ASSERT_TRUE(waitUntil([&] { return entries.contains("made"); })) << "a folder made later is watched";
}

TEST(FrontAppIdCgroup, ReadsApplicationUnits) {
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    // The id is the app- unit name after a launcher prefix such as flatpak-, gnome- or kde-. A
    // trailing -number or @instance and the .scope or .service suffix are dropped, and \x2d
    // becomes a dash. A unit that is not an app- unit gives nothing.
    const Case cases[] = {
        {"0::/app.slice/app-org.example.Plain-99.scope", "org.example.Plain"},
        {"0::/app.slice/app-flatpak-org.example.Flat-1234.scope", "org.example.Flat"},
        {"0::/app.slice/app-gnome-org.example.My\\x2dApp@abc.service", "org.example.My-App"},
        // Ids without dots, as GNOME starts most applications.
        {"0::/app.slice/app-gnome-firefox\\x2desr-12345.scope", "firefox-esr"},
        {"0::/app.slice/app-gnome-gimp-777.scope", "gimp"},
        {"0::/app.slice/app-kde-vlc@1.service", "vlc"},
        {"0::/app.slice/app-gedit.service", "gedit"},
        {"0::/user.slice/session-2.scope", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FrontAppId::idFromCgroup(c.text), c.expected);
    }
}

}  // namespace
}  // namespace tappino
