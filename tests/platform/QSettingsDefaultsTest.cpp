#include "app/platform/linux/QSettingsDefaults.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST_F(QSettingsDefaultsTest, AWriteThatCannotReachTheDiskIsReported) {
    // A regular file where the folder should be: the store cannot be created (also as root).
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettingsDefaults d(path("blocker/s.conf"));
    EXPECT_FALSE(d.setBool("checkForUpdates", true));
    EXPECT_FALSE(d.setString("lastAppliedSetID", "A"));
    // A write reported as failed is not visible either.
    EXPECT_FALSE(d.contains("checkForUpdates"));

    // Once the folder can be made, the next write succeeds and reports so.
    ASSERT_TRUE(QFile::remove(path("blocker")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("blocker"));
    EXPECT_TRUE(d.setString("lastAppliedSetID", "B"));
    QSettingsDefaults reread(path("blocker/s.conf"));
    EXPECT_EQ(reread.string("lastAppliedSetID"), "B");
    EXPECT_FALSE(reread.contains("checkForUpdates"));
}

// A damaged file: its readable entries stay, its garbage is gone after the first save, and that
// save reports success (no "could not save" for a write that worked).
TEST_F(QSettingsDefaultsTest, AGarbledFileIsCleanedAtTheFirstSaveWhichSucceeds) {
    {
        QFile file(path("s.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02garbage [[[\n=oops\n[General]\nlastAppliedSetID=ABC\nzzz\n\xff\xfe\n");
    }
    {
        QSettingsDefaults d(path("s.conf"));
        EXPECT_EQ(d.string("lastAppliedSetID"), "ABC");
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
    EXPECT_EQ(reread.value("lastAppliedSetID").toString(), "ABC");
    EXPECT_EQ(reread.value("checkForUpdates").toBool(), false);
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
