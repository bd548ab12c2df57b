#include "app/platform/linux/QSettingsDefaults.h"

#include "app/library/DurableFiles.h"
#include "library/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

namespace tappino {
namespace {

class QSettingsDefaultsTest : public ::testing::Test {
  protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

TEST_F(QSettingsDefaultsTest, ValuesSurviveAFreshInstanceWithTheirKinds) {
    const std::string json = "{\"a\":[1,2],\n\"name\":\"日本語 @x \\\\ ;=#\"}";
    {
        QSettingsDefaults d(path("s.conf"));
        EXPECT_TRUE(d.setData("deciderSettings", json));
        EXPECT_TRUE(d.setBool("checkForUpdates", true));
        EXPECT_TRUE(d.setBool("migratedFromLegacyDomain", false));
        EXPECT_TRUE(d.setString("launchAtLoginOffPath", "@/opt/タッピーノ/a b;c=d"));
    }
    // Nothing is kept in memory between the two: the second instance reads the file.
    QSettingsDefaults d(path("s.conf"));
    EXPECT_EQ(d.data("deciderSettings"), json);
    EXPECT_EQ(d.boolValue("checkForUpdates"), true);
    EXPECT_EQ(d.boolValue("migratedFromLegacyDomain"), false);
    EXPECT_TRUE(d.contains("migratedFromLegacyDomain"));
    EXPECT_EQ(d.string("launchAtLoginOffPath"), "@/opt/タッピーノ/a b;c=d");

    // Reads of another kind or of absent keys give nothing.
    EXPECT_EQ(d.string("deciderSettings"), std::nullopt);
    EXPECT_EQ(d.data("launchAtLoginOffPath"), std::nullopt);
    EXPECT_EQ(d.boolValue("launchAtLoginOffPath"), std::nullopt);
    EXPECT_EQ(d.data("soundSets"), std::nullopt);
    EXPECT_FALSE(d.contains("soundSets"));
}

TEST_F(QSettingsDefaultsTest, RemoveIsSavedAtOnce) {
    {
        QSettingsDefaults d(path("s.conf"));
        d.setString("launchAtLoginOffPath", "/x");
        d.setString("lastAppliedSetID", "ABC");
        EXPECT_TRUE(d.remove("launchAtLoginOffPath"));
    }
    QSettingsDefaults d(path("s.conf"));
    EXPECT_FALSE(d.contains("launchAtLoginOffPath"));
    EXPECT_EQ(d.string("lastAppliedSetID"), "ABC");
}

TEST_F(QSettingsDefaultsTest, AWriteThatCannotReachTheDiskIsReportedAndTriedAgainWithTheNext) {
    // A regular file where the folder should be: the store cannot be created (also as root).
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettingsDefaults d(path("blocker/s.conf"));
    std::vector<std::optional<SaveProblem>> told;
    d.setSaveObserver([&](const std::optional<SaveProblem>& p) { told.push_back(p); });
    EXPECT_FALSE(d.setBool("checkForUpdates", true));
    EXPECT_FALSE(d.setString("lastAppliedSetID", "A"));
    const SaveProblem problem{SaveProblem::Cause::notWritable, path("blocker").toStdString()};
    EXPECT_EQ(d.saveProblem(), problem);
    // The program goes on with the change; it is saved with the next write that works.
    EXPECT_EQ(d.boolValue("checkForUpdates"), true);

    ASSERT_TRUE(QFile::remove(path("blocker")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("blocker"));
    EXPECT_TRUE(d.setString("lastAppliedSetID", "B"));
    EXPECT_EQ(told, (std::vector<std::optional<SaveProblem>>{problem, problem, std::nullopt}));
    QSettingsDefaults reread(path("blocker/s.conf"));
    EXPECT_EQ(reread.string("lastAppliedSetID"), "B");
    EXPECT_EQ(reread.boolValue("checkForUpdates"), true);
}

// The file is always written whole under another name and renamed: a full or read-only file
// system leaves the old file byte for byte, no temporary file, and the cause with the folder.
TEST_F(QSettingsDefaultsTest, AFullOrReadOnlyFolderKeepsTheOldFileWhole) {
    testing::SmallFileSystem small(64);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString file = QString::fromStdString(small / "s.conf");
    {
        QSettingsDefaults d(file);
        ASSERT_TRUE(d.setData("customSounds", std::string(3000, 'x')));
        ASSERT_TRUE(d.setString("lastAppliedSetID", "OLD"));
    }
    const std::string before = testing::readFile(file.toStdString());
    small.fill();
    QSettingsDefaults d(file);
    EXPECT_FALSE(d.setData("customSounds", std::string(20000, 'y')));
    EXPECT_EQ(d.saveProblem(), (SaveProblem{SaveProblem::Cause::full, small.path()}));
    EXPECT_EQ(testing::readFile(file.toStdString()), before);
    std::filesystem::remove(small / "filler");
    ASSERT_TRUE(small.remountReadOnly());
    EXPECT_FALSE(d.setString("lastAppliedSetID", "NEW"));
    EXPECT_EQ(d.saveProblem(), (SaveProblem{SaveProblem::Cause::notWritable, small.path()}));
    EXPECT_EQ(testing::readFile(file.toStdString()), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(small.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

// The writer speaks QSettings' format byte for byte, so that files written before and after read
// the same, by this program's older versions too.
TEST_F(QSettingsDefaultsTest, TheFileIsByteForByteWhatQSettingsWrites) {
    QMap<QString, QVariant> values;
    values.insert("deciderSettings",
                  QByteArray("{\"a\":[1,2],\n\"n\":\"\xe6\x97\x85 \\\\ ;=#\"}\t\x01\x7f\xff"));
    values.insert("checkForUpdates", true);
    values.insert("migratedFromLegacyDomain", false);
    values.insert("launchAtLoginOffPath", QString::fromUtf8("@/opt/タッピーノ/a b;c=d"));
    values.insert("lastAppliedSetID", QString::fromUtf8(" lead and trail 🎹 "));
    values.insert("control", QString::fromUtf8("\x01"
                                               "a\x02"
                                               "z"));
    values.insert("nul", QString(QChar(0)) + "1");
    values.insert("empty", QString());
    values.insert("list", QStringList{"a", "b,c"});
    values.insert("one", QStringList{"a"});
    values.insert("noList", QStringList{});
    values.insert("Upper", 42);
    values.insert(QString::fromUtf8("鍵 %"), QString("v"));
    values.insert("General", QString("g"));
    values.insert("group/inner", QString("in"));
    {
        QSettings qt(path("qt.conf"), QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            qt.setValue(it.key(), it.value());
    }
    QFile qtFile(path("qt.conf"));
    ASSERT_TRUE(qtFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QSettingsDefaults::iniText(values).toStdString(), qtFile.readAll().toStdString());
}

// A FIFO or a folder where the file should be is never opened for waiting: the start goes on
// with nothing read, and the store is not taken as read cleanly.
TEST_F(QSettingsDefaultsTest, AFifoInPlaceOfTheFileNeitherHangsNorCounts) {
    ASSERT_EQ(::mkfifo(path("s.conf").toLocal8Bit().constData(), 0600), 0);
    QSettingsDefaults d(path("s.conf"));
    EXPECT_FALSE(d.contains("lastAppliedSetID"));
    EXPECT_FALSE(d.readCleanly());
}

// Writes in a batch reach the disk as one file; temporary files of an earlier write that a kill
// stopped are gone at the next start, while one that another process is writing stays.
TEST_F(QSettingsDefaultsTest, ABatchIsOneWriteAndLeftoversGoAtTheStart) {
    testing::writeText(path(".s.conf.part-a1B2c3").toStdString(), "half");
    testing::writeText(path(".s.conf.part-d4E5f6").toStdString(), "being written");
    testing::writeText(path("s.conf.lock").toStdString(), "");
    testing::writeText(path(".other.part-a1B2c3").toStdString(), "not ours");
    // A writer holds its temporary file locked until it renames it (another open file, as in
    // another process).
    const int writer = ::open(path(".s.conf.part-d4E5f6").toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    QSettingsDefaults d(path("s.conf"));
    EXPECT_FALSE(QFile::exists(path(".s.conf.part-a1B2c3")));
    EXPECT_TRUE(QFile::exists(path(".s.conf.part-d4E5f6")));
    EXPECT_FALSE(QFile::exists(path("s.conf.lock")));
    EXPECT_TRUE(QFile::exists(path(".other.part-a1B2c3")));
    ::close(writer);
    QSettingsDefaults{path("s.conf")};
    EXPECT_FALSE(QFile::exists(path(".s.conf.part-d4E5f6")));

    int writes = 0;
    setStepObserver([&](std::string_view step) { writes += step == "settings.written" ? 1 : 0; });
    d.beginBatch();
    d.setData("customSounds", "[1]");
    d.setData("soundSets", "[2]");
    EXPECT_FALSE(QFile::exists(path("s.conf")));
    EXPECT_TRUE(d.endBatch());
    setStepObserver(nullptr);
    EXPECT_EQ(writes, 1);
    QSettingsDefaults reread(path("s.conf"));
    EXPECT_EQ(reread.data("soundSets"), "[2]");
    EXPECT_EQ(reread.data("customSounds"), "[1]");
}

// A damaged file: its readable entries stay, its garbage is gone after the first save, which keeps
// the file as it was in "<file>.bak" and reports success (no "could not save" for a write that worked).
TEST_F(QSettingsDefaultsTest, AGarbledFileIsCleanedAtTheFirstSaveWhichKeepsACopyAndSucceeds) {
    QByteArray noise;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245U + 12345U;
        noise += static_cast<char>(seed >> 24);
    }
    struct Case {
        const char* name;
        QByteArray text;
        bool keepsSetID;
    };
    const Case cases[] = {
        {"garbage around a good line",
         "\x01\x02garbage [[[\n=oops\n[General]\nlastAppliedSetID=ABC\nzzz\n\xff\xfe\n", true},
        {"4 KiB of random bytes", noise, false},
        {"a good line after random bytes", noise + "\n[General]\nlastAppliedSetID=ABC\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("s.conf"));
        QFile::remove(path("s.conf.bak"));
        {
            QFile file(path("s.conf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        {
            QSettingsDefaults d(path("s.conf"));
            EXPECT_FALSE(d.readCleanly());
            EXPECT_EQ(d.string("lastAppliedSetID").has_value(), c.keepsSetID);
            EXPECT_TRUE(d.setBool("checkForUpdates", true));
            EXPECT_TRUE(d.setBool("checkForUpdates", false)) << "and the next save too";
        }
        QFile file(path("s.conf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains("oops")) << text.constData();
        EXPECT_FALSE(text.contains("garbage")) << text.constData();
        QSettings reread(path("s.conf"), QSettings::IniFormat);
        EXPECT_EQ(reread.status(), QSettings::NoError);
        QStringList expected{QStringLiteral("checkForUpdates")};
        if (c.keepsSetID) {
            EXPECT_EQ(reread.value("lastAppliedSetID").toString(), "ABC");
            expected.prepend(QStringLiteral("lastAppliedSetID"));
        }
        QStringList keys = reread.allKeys();
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected) << text.constData();
        EXPECT_EQ(reread.value("checkForUpdates").toBool(), false);
        QFile backup(path("s.conf.bak"));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), c.text);
    }
}

TEST_F(QSettingsDefaultsTest, OpenExistingNeverCreatesAFile) {
    EXPECT_EQ(QSettingsDefaults::openExisting(path("missing.conf")), nullptr);
    EXPECT_FALSE(QFile::exists(path("missing.conf")));
    EXPECT_EQ(QSettingsDefaults::openExisting(m_dir.path()), nullptr);

    QSettingsDefaults(path("there.conf")).setString("lastAppliedSetID", "X");
    const auto opened = QSettingsDefaults::openExisting(path("there.conf"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->string("lastAppliedSetID"), "X");
}

TEST(QSettingsDefaultsPaths, StandardAndLegacyFilesAreDistinctFilesUnderTheConfigFolder) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(QSettingsDefaults::standardFilePath(), home.path() + "/app.tappino.Tappino.conf");
    EXPECT_TRUE(QSettingsDefaults::legacyFilePath().startsWith(home.path() + "/"));
    EXPECT_NE(QSettingsDefaults::legacyFilePath(), QSettingsDefaults::standardFilePath());
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tappino
