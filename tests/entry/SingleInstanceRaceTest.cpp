#include "library/LibraryTestSupport.h"
#include "ui/entry/SingleInstance.h"

#include "support/ChildEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace tappino {
namespace {

namespace fs = std::filesystem;

// One start of the program as far as the single instance goes, run as a child of the tests below:
// the copy that gets the lock waits TAPPINO_RACE_DELAY_MS before it listens (a slow start), then
// collects what is handed to it until the file "stop" appears and prints it; any other copy hands
// its token over. Skipped when not started that way.
TEST(SingleInstanceRaceCopy, Run) {
    const char* folder = std::getenv("TAPPINO_RACE_FOLDER");
    if (!folder)
        GTEST_SKIP() << "only run as a child of the race tests";
    const QString token = QString::fromLocal8Bit(std::getenv("TAPPINO_RACE_TOKEN"));
    SingleInstance instance(QString::fromLocal8Bit(folder) + QStringLiteral("/instance"));
    bool running = instance.claim();
    if (!running) {
        const auto outcome = instance.handOverOrClaim({token}, std::chrono::minutes(2));
        if (outcome == SingleInstance::Outcome::handedOver) {
            std::printf("handed %s\n", qPrintable(token));
            return;
        }
        ASSERT_EQ(outcome, SingleInstance::Outcome::claimed);
    }
    std::printf("running %s\n", qPrintable(token));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::getenv("TAPPINO_RACE_DELAY_MS"))));
    QStringList received;
    QObject::connect(&instance, &SingleInstance::filesHandedOver,
                     [&](const QStringList& files) { received += files; });
    ASSERT_TRUE(instance.listen());
    const QString stop = QString::fromLocal8Bit(folder) + QStringLiteral("/stop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(stop); }, 120000));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    for (const QString& file : received)
        std::printf("received %s\n", qPrintable(file));
}

class SingleInstanceRaceTest : public ::testing::Test {
  protected:
    void startCopy(QProcess& process, const QString& token, int delayMs) {
        QProcessEnvironment env = testing::childTestEnvironment();
        env.insert("TAPPINO_RACE_FOLDER", QString::fromStdString(dir.path()));
        env.insert("TAPPINO_RACE_TOKEN", token);
        env.insert("TAPPINO_RACE_DELAY_MS", QString::number(delayMs));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        testing::endWithThisProcess(process);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=SingleInstanceRaceCopy.Run")});
    }
    testing::TempDir dir;
};

// Copies started together, the first of them slow to listen: exactly one runs, and every other
// one's token reaches it. Repeated, as a race shows only now and then.
TEST_F(SingleInstanceRaceTest, OfCopiesStartedTogetherOneRunsAndTheOthersHandOver) {
    constexpr int rounds = 12;
    constexpr int copies = 4;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(dir / "stop");
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < copies; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            // The first start is slowed the most; some rounds have no delay at all.
            startCopy(*processes.back(), QStringLiteral("t%1").arg(i), i == 0 ? (round % 3) * 750 : 0);
        }
        // Every copy but the running one ends once it has handed over.
        int ended = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                ended = 0;
                for (auto& p : processes)
                    ended += p->state() == QProcess::NotRunning ? 1 : 0;
                return ended >= copies - 1;
            },
            120000))
            << "round " << round;
        testing::writeText(dir / "stop", "");
        QString output;
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                ASSERT_TRUE(p->waitForFinished(120000));
            }
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            output += QString::fromLocal8Bit(p->readAllStandardOutput());
        }
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.filter(QStringLiteral("running ")).size(), 1) << output.toStdString();
        for (int i = 0; i < copies; ++i) {
            const QString token = QStringLiteral("t%1").arg(i);
            const bool ran = lines.contains(QStringLiteral("running ") + token);
            EXPECT_EQ(ran || (lines.contains(QStringLiteral("handed ") + token) &&
                              lines.contains(QStringLiteral("received ") + token)),
                      true)
                << "round " << round << ": " << output.toStdString();
        }
    }
}

// A lock file and a socket left by a copy that was killed: the next start takes over at once.
TEST_F(SingleInstanceRaceTest, ALockLeftByAKilledCopyIsTakenAtOnce) {
    testing::writeText(dir / "instance.lock", "");
    testing::writeText(dir / "instance", "");
    {
        SingleInstance fresh(QString::fromStdString(dir / "instance"));
        EXPECT_TRUE(fresh.claim());
        EXPECT_TRUE(fresh.listen());
    }

    QProcess holder;
    startCopy(holder, QStringLiteral("killed"), 0);
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += holder.readAllStandardOutput();
            return said.contains("running killed");
        },
        60000));
    SingleInstance later(QString::fromStdString(dir / "instance"));
    EXPECT_FALSE(later.claim());
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_TRUE(fs::exists(dir / "instance.lock"));
    EXPECT_TRUE(later.claim());
    EXPECT_TRUE(later.listen());
}

}  // namespace
}  // namespace tappino
