#include "app/BuildConfig.h"
#include "library/LibraryTestSupport.h"
#include "library/ZipBuilder.h"
#include "ui/entry/QuitSignals.h"
#include "ui/entry/SingleInstance.h"

#include "support/ChildEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

namespace tappino {
namespace {

namespace fs = std::filesystem;

TEST(SingleInstanceTest, ALaterStartHandsItsFilesToTheRunningOne) {
    testing::TempDir dir;
    const QString socket = QString::fromStdString(dir / "instance");
    SingleInstance running(socket);
    SingleInstance later(socket);
    EXPECT_FALSE(later.handOver({QStringLiteral("/a")}));  // nobody listens yet
    ASSERT_TRUE(running.listen());
    QSignalSpy handed(&running, &SingleInstance::filesHandedOver);
    const QStringList files{QStringLiteral("/tmp/旅 & 音.tappinoset"), QStringLiteral("/tmp/b.tappinosong")};
    EXPECT_TRUE(later.handOver(files));
    ASSERT_TRUE(handed.wait(30000));
    EXPECT_EQ(handed.front().front().toStringList(), files);
}

// More than any list of files is dropped, and the next start is heard as before. The socket is the
// user's alone and goes with the copy that made it.
TEST(SingleInstanceTest, AnOversizedHandOverIsDroppedAndTheSocketGoesWithItsCopy) {
    testing::TempDir dir;
    const QString socket = QString::fromStdString(dir / "instance");
    {
        SingleInstance running(socket);
        ASSERT_TRUE(running.listen());
        EXPECT_EQ(fs::status(dir / "instance").permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
        QSignalSpy handed(&running, &SingleInstance::filesHandedOver);
        SingleInstance later(socket);
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            later.handOver({QString(SingleInstance::maxHandedBytes + 1, QLatin1Char('a'))});
            sent = true;
        });
        const bool ended = QTest::qWaitFor([&] { return sent.load(); }, 20000);
        sender.join();
        ASSERT_TRUE(ended);
        EXPECT_TRUE(later.handOver({QStringLiteral("/b")}));
        ASSERT_TRUE(handed.wait(30000));
        QTest::qWait(50);
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed.front().front().toStringList(), QStringList{QStringLiteral("/b")});
    }
    EXPECT_FALSE(fs::exists(dir / "instance"));
    EXPECT_FALSE(SingleInstance(socket).handOver({}));
}

// Run as root, a child turned into another user stands for that user: with the folder and the socket
// opened to everyone, the running copy still ignores what that user sends, and a later start does
// not hand its files to a socket of that user.
TEST(SingleInstanceTest, NothingIsHandedBetweenUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t otherUser = 65534;
    testing::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const QString socket = QString::fromStdString(dir / "instance");
    // The child: as the other user, run `act` on the socket's path and end when told.
    auto asOtherUser = [&](auto act) {
        int ready[2];
        int finish[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(finish), 0);
        const QByteArray path = QFile::encodeName(socket);
        const pid_t child = ::fork();
        if (child == 0) {
            char byte = 0;
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                ::_exit(2);
            act(path.constData());
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(finish[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        return [=]() {
            (void)!::write(finish[1], &byte, 1);
            int status = 0;
            ::waitpid(child, &status, 0);
            for (int fd : {ready[0], ready[1], finish[0], finish[1]})
                ::close(fd);
        };
    };
    auto addressOf = [](const char* path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
        return address;
    };
    {
        SingleInstance running(socket);
        ASSERT_TRUE(running.listen());
        fs::permissions(dir / "instance", fs::perms::all);
        QSignalSpy handed(&running, &SingleInstance::filesHandedOver);
        auto end = asOtherUser([&](const char* path) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(path);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                (void)!::write(fd, "/theirs", 7);
            ::close(fd);
        });
        EXPECT_FALSE(handed.wait(500));
        end();
        EXPECT_TRUE(SingleInstance(socket).handOver({QStringLiteral("/mine")}));
        ASSERT_TRUE(handed.wait(30000));
        EXPECT_EQ(handed.front().front().toStringList(), QStringList{QStringLiteral("/mine")});
    }
    auto end = asOtherUser([&](const char* path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::chmod(path, 0777);
            ::listen(fd, 5);
        }
    });
    EXPECT_TRUE(fs::is_socket(dir / "instance"));
    EXPECT_FALSE(SingleInstance(socket).handOver({QStringLiteral("/mine")}));
    end();
}

TEST(QuitSignalsTest, TerminationArrivesAsASignalOnTheEventLoop) {
    QuitSignals quitSignals;
    ASSERT_TRUE(quitSignals.isInstalled());
    QSignalSpy quit(&quitSignals, &QuitSignals::quitRequested);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ::raise(SIGHUP);
    ASSERT_TRUE(quit.wait(30000));
    QTest::qWait(50);
    EXPECT_GE(quit.count(), 1);
}

#ifdef TAPPINO_PROGRAM

// How long the built program may take to start, hand over or end: a sanitizer build on a loaded
// machine takes many seconds; a passing wait ends as soon as the program is done.
constexpr int programWaitMs = 120000;

// The built program in a private home, runtime and temporary folder, without a display server.
class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() {
        for (const char* folder : {"home", "run", "config", "data", "tmp", "files"})
            fs::create_directories(home / folder);
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
        env = testing::childTestEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                                 "IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        env.insert("HOME", QString::fromStdString(home / "home"));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home / "run"));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home / "config"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home / "data"));
        env.insert("TMPDIR", QString::fromStdString(home / "tmp"));
        env.insert("SDL_AUDIODRIVER", "dummy");
    }
    ~ProgramTest() override {
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    void start(QProcess& process, const QStringList& arguments, bool offscreen = true) {
        QProcessEnvironment e = env;
        if (offscreen)
            e.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(e);
        process.setWorkingDirectory(QString::fromStdString(home / "files"));
        testing::endWithThisProcess(process);
        process.start(QStringLiteral(TAPPINO_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted(programWaitMs));
    }
    bool workFolderExists() const {
        for (const auto& entry : fs::directory_iterator(home / "tmp")) {
            if (entry.path().filename().string().starts_with("tappino-set-"))
                return true;
        }
        return false;
    }

    testing::TempDir home;
    QProcessEnvironment env;
    QProcess first;
    QProcess second;
};

TEST_F(ProgramTest, WithoutAGraphicalSessionItSaysSoAndFails) {
    start(first, {}, false);
    ASSERT_TRUE(first.waitForFinished(programWaitMs));
    EXPECT_EQ(first.exitCode(), 1);
    EXPECT_TRUE(first.readAllStandardError().contains("needs a graphical session"));
}

TEST_F(ProgramTest, SecondStartHandsItsArchiveOverAndAQuitDuringTheQuestionLeavesNothing) {
    testing::ZipBuilder()
        .file("manifest.json", R"({"formatVersion":1,"name":"x","settings":{},"sounds":[]})")
        .write(home / "files/set.tappinoset");
    start(first, {});
    const QString socket = QString::fromStdString(home / "run") + "/" + build::appId + ".instance";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, programWaitMs))
        << first.readAllStandardError().toStdString();

    start(second, {QStringLiteral("set.tappinoset")});  // relative to its own folder
    ASSERT_TRUE(second.waitForFinished(programWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("already running"));

    // The running program previewed the archive and now asks whether to import it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workFolderExists(); }, programWaitMs));
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(programWaitMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(workFolderExists());
}

// Closing the terminal the program runs from is a quit like SIGTERM: it ends normally and takes
// its socket with it. A later start finds no stale lock in the way either.
TEST_F(ProgramTest, AHangUpEndsTheProgramCleanlyAndTheNextStartRunsAtOnce) {
    const QString socket = QString::fromStdString(home / "run") + "/" + build::appId + ".instance";
    for (int run = 0; run < 2; ++run) {
        start(first, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, programWaitMs))
            << first.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(first.processId()), SIGHUP);
        ASSERT_TRUE(first.waitForFinished(programWaitMs));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(socket));
        EXPECT_TRUE(QFile::exists(socket + ".lock"));  // an empty lock file stays, and does no harm
    }
}

#endif

}  // namespace
}  // namespace tappino
