/*
 * Tests the apps part of the model: the list of excluded apps and the per-input-source mode
 * overrides. Each change is checked against what the model holds, what is stored in `defaults`
 * (reloaded through `ExcludedApp::loadList` or `StoredOverrides::load`), the fake defaults' write
 * counter and the Qt signals. Stored state is seeded before `make()` so the model loads it when it
 * is built. A change that alters nothing must neither write nor emit. The excluded list also
 * decides whether a key press from the front app reaches the player.
 */
#include "app/BuildConfig.h"
#include "app/model/StoredOverrides.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace tappino::test {
namespace {

const QString ownID = QString::fromUtf8(build::appId);

class AppListsTest : public ModelFixture {
  protected:
    // An installed app whose desktop file sits at /apps/<id>.desktop.
    QString install(const QString& id, const QString& name) {
        // The returned path is the key into the fake app catalogue, so `addExcludedApp` can look
        // up the id and name given here.
        const QString path = QStringLiteral("/apps/") + id + QStringLiteral(".desktop");
        apps.apps[path] = InstalledApp{id, name, QString(), path};
        return path;
    }
    static QStringList names(const QList<ExcludedApp>& list) {
        QStringList result;
        for (const ExcludedApp& app : list)
            result << app.name;
        return result;
    }
    // Reads the list back from the defaults, so a test checks what was saved and not only what the
    // model holds in memory.
    QList<ExcludedApp> storedApps() const { return ExcludedApp::loadList(defaults); }
};

TEST_F(AppListsTest, AddingKeepsTheListSortedAsPeopleReadNamesAndSavesIt) {
    // Seeded before `make()` so the model starts with these two entries already loaded.
    ExcludedApp::saveList({{"org.example.beta", "beta"}, {"org.example.app10", "App 10"}}, defaults);
    make();
    QSignalSpy spy(&model->apps(), &AppsPart::excludedAppsChanged);
    model->apps().addExcludedApp(install("org.example.app2", "App 2"));
    model->apps().addExcludedApp(install("org.example.Alpha", "Alpha"));

    // "App 2" comes before "App 10" because the digits compare as numbers (2 < 10). A plain
    // character comparison would put "App 10" first, since '1' < '2'.
    const QStringList expected{"Alpha", "App 2", "App 10", "beta"};
    EXPECT_EQ(names(model->apps().excludedApps()), expected);
    EXPECT_EQ(names(storedApps()), expected);
    // One signal per add, because each of the two adds changed the list.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppListsTest, AddingThatChangesNothingNeitherSavesNorAnnounces) {
    struct Case {
        const char* name;
        QString path;
    };
    ExcludedApp::saveList({{"org.gnome.Terminal", "Terminal"}}, defaults);
    // Each case leaves the list unchanged. The first is the program's own id. The second is an id
    // already listed, under a different display name, so matching goes by id. The third is a path
    // with no installed app behind it.
    const Case cases[] = {
        {"this program", install(ownID, "Tappino")},
        {"an app already listed, under another name", install("org.gnome.Terminal", "Console")},
        {"a file that describes no app", QStringLiteral("/apps/missing.desktop")},
    };
    make();
    // Taken after `make()` so writes made while building the model are not counted.
    const int writes = defaults.writeCount;
    // Spies on the model-wide `changed` signal, so an announcement from any part would show up.
    QSignalSpy spy(model.get(), &AppModel::changed);
    for (const Case& c : cases) {
        model->apps().addExcludedApp(c.path);
        EXPECT_EQ(names(model->apps().excludedApps()), QStringList{"Terminal"}) << c.name;
    }
    EXPECT_EQ(defaults.writeCount, writes);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(AppListsTest, RemovingMatchesTheIdExactlyAndKeepsTheOrder) {
    ExcludedApp::saveList({{"a.A", "A"}, {"b.B", "B"}, {"c.C", "C"}}, defaults);
    make();
    QSignalSpy spy(&model->apps(), &AppsPart::excludedAppsChanged);
    const int writes = defaults.writeCount;

    // One call differs only in case and the other only by a trailing space. Both must miss, so
    // removal neither folds case nor trims.
    model->apps().removeExcludedApp("B.b");
    model->apps().removeExcludedApp("b.B ");
    EXPECT_EQ(defaults.writeCount, writes);
    EXPECT_EQ(spy.count(), 0);

    model->apps().removeExcludedApp("b.B");
    // The inner parentheses keep the braced list a single macro argument.
    EXPECT_EQ(names(model->apps().excludedApps()), (QStringList{"A", "C"}));
    EXPECT_EQ(names(storedApps()), (QStringList{"A", "C"}));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AppListsTest, AnAddedAppSilencesKeysWhileInFrontUntilRemoved) {
    input.source = {"xkb:us::eng", "English (US)"};
    front.front = FrontApp{QStringLiteral("org.gnome.gedit"), 11};
    make();
    model->apps().addExcludedApp(install("org.gnome.gedit", "Text Editor"));
    // Gedit has been in front since `make()` and is now excluded, so this press must play nothing.
    keys.press(0, seconds());
    EXPECT_TRUE(player.played.empty());

    model->apps().removeExcludedApp("org.gnome.gedit");
    keys.press(0, seconds() + 0.5);
    // Once the app is removed from the list, the same front app's key is heard again.
    EXPECT_EQ(player.played.size(), 1u);
}

TEST_F(AppListsTest, OverrideOfTheCurrentSourceChangesTheModeAtOnceAndIsSaved) {
    input.source = {"xkb:us::eng", "English (US)"};
    make();
    // Precondition: without overrides, the US layout is judged English.
    ASSERT_EQ(model->apps().mode(), InputMode::english);
    QSignalSpy overrides(&model->apps(), &AppsPart::overridesChanged);
    QSignalSpy source(&model->apps(), &AppsPart::inputSourceChanged);

    // Overriding the source that is current re-judges the mode at once, so `inputSourceChanged`
    // fires alongside `overridesChanged`.
    model->apps().setOverride("xkb:us::eng", InputMode::japanese);
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);
    EXPECT_EQ(model->apps().overrides().japanese, (std::set<std::string, std::less<>>{"xkb:us::eng"}));
    EXPECT_EQ(StoredOverrides::load(defaults), model->apps().overrides());
    EXPECT_EQ(overrides.count(), 1);
    EXPECT_EQ(source.count(), 1);

    // Moving it to the other set keeps one registration.
    model->apps().setOverride("xkb:us::eng", InputMode::english);
    EXPECT_TRUE(model->apps().overrides().japanese.empty());
    EXPECT_EQ(model->apps().overrides().english.size(), 1u);
    EXPECT_EQ(model->apps().mode(), InputMode::english);

    // Clearing the override leaves the mode English, because that is how the source is judged on
    // its own.
    model->apps().setOverride("xkb:us::eng", std::nullopt);
    EXPECT_EQ(model->apps().overrides(), InputSourceOverrides{});
    EXPECT_EQ(StoredOverrides::load(defaults), InputSourceOverrides{});
    EXPECT_EQ(model->apps().mode(), InputMode::english);
    // Three calls, three signals: each call changed the stored sets.
    EXPECT_EQ(overrides.count(), 3);
}

TEST_F(AppListsTest, OverrideThatChangesNothingNeitherSavesNorRereads) {
    StoredOverrides::save(InputSourceOverrides{{"ibus:mozc-jp"}, {}}, defaults);
    make();
    const int writes = defaults.writeCount;
    // `input.reads` counts rereads of the current source. A real change to the current source's
    // override would reread it to judge the mode again.
    const int reads = input.reads;
    QSignalSpy spy(model.get(), &AppModel::changed);

    // The seed already files `ibus:mozc-jp` where this call puts it, and `ibus:anthy` has no
    // override to clear, so neither call changes anything.
    model->apps().setOverride("ibus:mozc-jp", InputMode::english);
    model->apps().setOverride("ibus:anthy", std::nullopt);
    EXPECT_EQ(defaults.writeCount, writes);
    EXPECT_EQ(input.reads, reads);
    EXPECT_EQ(spy.count(), 0);

    // Another source than the current one is saved without touching the current judgement.
    model->apps().setOverride("", InputMode::english);
    EXPECT_EQ(model->apps().overrides().english.count(""), 1u);
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);
    // The write count rose, so the override for the other source was saved.
    EXPECT_GT(defaults.writeCount, writes);
}

}  // namespace
}  // namespace tappino::test
