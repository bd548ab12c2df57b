/*
 * Tests the excluded-app list: adding entries, sorting by name, storing the list in defaults and
 * building an entry from a desktop file. It also tests the stored input-source overrides. Lists
 * are written through FakeDefaults and read back. Unreadable stored data must load as empty while
 * the stored bytes stay as they were.
 */
#include "app/model/ExcludedApp.h"
#include "app/model/StoredOverrides.h"
#include "app/platform/linux/XdgAppDirectory.h"
#include "support/FakeDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Reduces a list to its names so order checks compare only names.
QStringList names(const QList<ExcludedApp>& list) {
    QStringList out;
    for (const auto& a : list)
        out << a.name;
    return out;
}

TEST(ExcludedAppTest, AddingKeepsTheListSortedAndRefusesKnownIdsAndItself) {
    const QList<ExcludedApp> list{{"a", "alpha"}, {"b", "Beta"}};
    // alpha, Beta, Zeta shows that case is ignored, and App 2 before App 10 shows that numbers
    // compare by value. A nullopt own id skips the self check.
    EXPECT_EQ(names(ExcludedApp::adding("z", "Zeta", list, "own")), (QStringList{"alpha", "Beta", "Zeta"}));
    EXPECT_EQ(names(ExcludedApp::adding("c", "App 10", {{"d", "App 2"}}, std::nullopt)),
              (QStringList{"App 2", "App 10"}));
    // An id already listed leaves the list unchanged even with a new name, and the own id is never
    // added.
    EXPECT_EQ(ExcludedApp::adding("b", "Other name", list, "own"), list);
    EXPECT_EQ(ExcludedApp::adding("own", "Tappino", list, "own"), list);
}

TEST(ExcludedAppTest, SortingIsStableForEqualNames) {
    QList<ExcludedApp> list{{"2", "same"}, {"1", "Same"}, {"0", "a"}};
    ExcludedApp::sortByName(list);
    // same and Same compare equal ignoring case, so they keep their input order, 2 before 1, after
    // a.
    EXPECT_EQ(list, (QList<ExcludedApp>{{"0", "a"}, {"2", "same"}, {"1", "Same"}}));
}

TEST(ExcludedAppTest, StoredListsLoadSortedAndUnreadableOnesReadAsEmptyAndStay) {
    FakeDefaults defaults;
    // The quotes and non-ASCII text must survive encoding, and the list loads sorted though saved
    // in reverse.
    ExcludedApp::saveList({{"org.z", "Zed"}, {"org.a", "Ant \"quoted\" 日本"}}, defaults);
    EXPECT_EQ(ExcludedApp::loadList(defaults),
              (QList<ExcludedApp>{{"org.a", "Ant \"quoted\" 日本"}, {"org.z", "Zed"}}));

    const char* unreadable[] = {
        R"([{"bundleID":"org.a","name":"A"},{"bundleID":"org.b"}])",  // one element lacks "name"
        R"([{"bundleID":"org.a","name":1}])",
        R"({"bundleID":"org.a","name":"A"})",
        "not json",
    };
    for (const char* data : unreadable) {
        SCOPED_TRACE(data);
        defaults.setData("excludedApps", data);
        EXPECT_TRUE(ExcludedApp::loadList(defaults).isEmpty());
        // Loading leaves the unreadable data in place, so nothing stored is lost.
        EXPECT_EQ(defaults.data("excludedApps"), data);
    }
    // A string under the same key is not data and also loads as empty.
    defaults.setString("excludedApps", R"([{"bundleID":"org.a","name":"A"}])");  // not data
    EXPECT_TRUE(ExcludedApp::loadList(defaults).isEmpty());
}

TEST(ExcludedAppTest, MakeFromADesktopFile) {
    QTemporaryDir dir;
    const QString apps = dir.filePath("share/applications");
    QDir().mkpath(apps + "/kde4");
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(apps + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // LC_ALL is set to Japanese so Name[ja] wins over Name; it is unset at the end of the test.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    XdgAppDirectory directory({apps}, nullptr);
    struct Case {
        QString file;
        QByteArray text;
        std::optional<ExcludedApp> expected;
    };
    // The id is the path below the applications folder, with slashes turned to dashes and .desktop
    // dropped. A missing Name falls back to that id, and an empty Name stays empty. A file not
    // ending in .desktop, or with no Desktop Entry group, gives nothing.
    const Case cases[] = {
        {"org.example.Editor.desktop", "[Desktop Entry]\nName=Editor\nName[ja]=エディタ\n",
         ExcludedApp{"org.example.Editor", "エディタ"}},
        {"kde4/viewer.desktop", "[Desktop Entry]\nName=Viewer\n", ExcludedApp{"kde4-viewer", "Viewer"}},
        {"nameless.desktop", "[Desktop Entry]\nType=Application\n", ExcludedApp{"nameless", "nameless"}},
        {"empty-name.desktop", "[Desktop Entry]\nName=\n", ExcludedApp{"empty-name", ""}},
        {"notes.txt", "[Desktop Entry]\nName=Notes\n", std::nullopt},
        {"broken.desktop", "just text\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(ExcludedApp::makeFromAppURL(write(c.file, c.text), directory), c.expected);
    }
    EXPECT_EQ(ExcludedApp::makeFromAppURL(apps + "/missing.desktop", directory), std::nullopt);
    qunsetenv("LC_ALL");
}

TEST(StoredOverridesTest, RoundTripAndUnreadableDataLoadsEmpty) {
    FakeDefaults defaults;
    InputSourceOverrides overrides;
    overrides.english.insert("com.example.im.roman");
    overrides.japanese.insert("xkb:jp::jpn");
    StoredOverrides::save(overrides, defaults);
    EXPECT_EQ(StoredOverrides::load(defaults), overrides);

    // A partial object, an array and truncated JSON each load as empty overrides.
    for (const char* data : {R"({"english":["a"]})", "[]", "{"}) {
        SCOPED_TRACE(data);
        defaults.setData("inputSourceOverrides", data);
        EXPECT_EQ(StoredOverrides::load(defaults), InputSourceOverrides{});
    }
}

}  // namespace
}  // namespace tappino
