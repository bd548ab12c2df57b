/*
 * Tests for migrateLegacyDefaults, which copies a fixed set of keys from an older settings store
 * into the current one and then sets migratedFromLegacyDomain. Its return value is the number of
 * keys copied. The older store comes from an opener callback. Once the flag is stored with any
 * value, the opener is never called again. Keys already present in the current store are kept as
 * they are.
 */
#include "app/model/Migration.h"

#include "app/platform/linux/QSettingsDefaults.h"
#include "support/FakeDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tappino {
namespace {

constexpr std::string_view domain = "jp.example.older";

// This opener only opens a file that already exists, so with no older file the migration gets no
// store and no file is created.
std::unique_ptr<Defaults> openLegacy() {
    return QSettingsDefaults::openExisting(QSettingsDefaults::domainFilePath(domain));
}

// Both stores are real files under a temporary config folder.
class MigrationTest : public ::testing::Test {
  protected:
    // Pointing XDG_CONFIG_HOME at the temporary folder makes domainFilePath resolve inside it.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString legacyPath() const { return QSettingsDefaults::domainFilePath(domain); }
    void fillLegacy() const {
        QSettingsDefaults legacy(legacyPath());
        legacy.setData("deciderSettings", R"({"volume":0.5})");
        legacy.setData("customSounds", "[]");
        legacy.setData("soundSets", R"([{"id":"A"}])");
        legacy.setString("lastAppliedSetID", "0F0E0D0C-0000-4000-8000-000000000001");
        legacy.setData("excludedApps", R"([{"bundleID":"org.x","name":"X"}])");
        legacy.setData("inputSourceOverrides", R"({"english":[],"japanese":[]})");
        legacy.setBool("launchAtLoginInitialized", true);
        legacy.setString("unrelated", "never copied");
    }

    QTemporaryDir m_config;
    // This member must be declared after m_config, since it is built from m_config's path and
    // members are initialized in declaration order.
    QSettingsDefaults m_standard{m_config.filePath("standard.conf")};
};

TEST_F(MigrationTest, FirstStartCopiesEveryKeyWithItsKindAndSetsTheFlag) {
    fillLegacy();
    // fillLegacy writes eight keys, and "unrelated" is not among the migrated ones, which leaves
    // 7.
    EXPECT_EQ(migrateLegacyDefaults(openLegacy, m_standard), 7);

    QSettingsDefaults reread(m_config.filePath("standard.conf"));
    EXPECT_EQ(reread.data("deciderSettings"), R"({"volume":0.5})");
    EXPECT_EQ(reread.data("excludedApps"), R"([{"bundleID":"org.x","name":"X"}])");
    EXPECT_EQ(reread.string("lastAppliedSetID"), "0F0E0D0C-0000-4000-8000-000000000001");
    EXPECT_EQ(reread.boolValue("launchAtLoginInitialized"), true);
    EXPECT_EQ(reread.boolValue("migratedFromLegacyDomain"), true);
    EXPECT_FALSE(reread.contains("unrelated"));
}

TEST_F(MigrationTest, ValuesOfThisVersionAreNeverOverwritten) {
    fillLegacy();
    m_standard.setData("deciderSettings", R"({"volume":1})");
    // deciderSettings already exists in the current store, so it is skipped, which leaves 6 of the
    // 7.
    EXPECT_EQ(migrateLegacyDefaults(openLegacy, m_standard), 6);
    EXPECT_EQ(m_standard.data("deciderSettings"), R"({"volume":1})");
    EXPECT_EQ(m_standard.data("soundSets"), R"([{"id":"A"}])");
}

TEST_F(MigrationTest, NoOlderStoreCopiesNothingButSetsTheFlag) {
    EXPECT_EQ(migrateLegacyDefaults(openLegacy, m_standard), 0);
    EXPECT_EQ(m_standard.boolValue("migratedFromLegacyDomain"), true);
    EXPECT_FALSE(QFile::exists(legacyPath()));
}

TEST_F(MigrationTest, AnyStoredFlagMeansDoneAndTheOlderStoreIsNotOpened) {
    struct Case {
        const char* name;
        bool firstRun;  // a first migration sets the flag; otherwise a stored false stands in
    };
    for (const Case c : {Case{"after a first run", true}, Case{"flag stored as false", false}}) {
        SCOPED_TRACE(c.name);
        FakeDefaults standard;
        int opens = 0;
        auto opener = [&]() -> std::unique_ptr<Defaults> {
            ++opens;
            auto legacy = std::make_unique<FakeDefaults>();
            legacy->setString("lastAppliedSetID", "CHANGED");
            return legacy;
        };
        if (c.firstRun)
            EXPECT_EQ(migrateLegacyDefaults([] { return std::unique_ptr<Defaults>(); }, standard), 0);
        else
            standard.setBool("migratedFromLegacyDomain", false);

        // With the flag present, the opener is not called, so "CHANGED" never reaches the store.
        EXPECT_EQ(migrateLegacyDefaults(opener, standard), 0);
        EXPECT_EQ(opens, 0);
        EXPECT_FALSE(standard.contains("lastAppliedSetID"));
    }
}

}  // namespace
}  // namespace tappino
