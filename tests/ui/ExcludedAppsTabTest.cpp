/*
 * Tests the tab that lists apps during whose foreground time no sound plays. It covers rows built
 * from the stored ExcludedApp list, the menu of running apps, adding through an open panel or an
 * app chooser, and icon and folder lookup. The fixture installs fake desktop entries into a
 * FakeAppDirectory and stores lists into defaults with ExcludedApp::saveList. It counts
 * defaults.writeCount to show that each user action writes once and that outside changes are not
 * written back. ScriptedDialogs answers panels from queued openAnswers, while AppChooserTabTest
 * puts in a dialogs object that also answers chooseApps.
 */
#include "app/BuildConfig.h"
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/ExcludedAppsTab.h"
#include "ui/settings/TabContext.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tappino::test {
namespace {

// This program's own id; the tests check that it is never offered or added.
const QString ownID = QString::fromUtf8(build::appId);

class ExcludedAppsTabTest : public ModelFixture {
  protected:
    // Registers a fake desktop entry at /apps/<id>.desktop, keyed by path so that installing the
    // same id again replaces it. It returns the stored copy for use in running lists and panel
    // answers.
    InstalledApp install(const QString& id, const QString& name, const QString& icon = {}) {
        const QString path = QStringLiteral("/apps/") + id + QStringLiteral(".desktop");
        apps.apps[path] = InstalledApp{id, name, icon, path};
        return apps.apps[path];
    }
    // make() runs before the context is built so the model exists. Passing false gives the tab a
    // null directory, which the test without a running app list relies on.
    ExcludedAppsTab& makeTab(bool withDirectory = true) {
        make();
        context = std::make_unique<TabContext>(TabContext{*model, dialogs, withDirectory ? &apps : nullptr});
        tab = std::make_unique<ExcludedAppsTab>(*context);
        tab->resize(700, 440);
        return *tab;
    }
    // Visible menu items as "text" or "(text)" for one that cannot be chosen.
    QStringList menuItems() const {
        QStringList items;
        for (QAction* action : tab->findChild<QMenu*>("runningMenu")->actions()) {
            if (action->isVisible())
                items << (action->isEnabled() ? action->text() : "(" + action->text() + ")");
        }
        return items;
    }
    QAction* menuItem(const QString& text) const {
        for (QAction* action : tab->findChild<QMenu*>("runningMenu")->actions()) {
            if (action->isVisible() && action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Visible rows as "name | folder line".
    QStringList rows() const {
        QStringList result;
        for (QWidget* row : visibleRows())
            result << row->findChild<QLabel*>("appName")->text() + " | " +
                          row->findChild<QLabel*>("appFolder")->text();
        return result;
    }
    QList<QWidget*> visibleRows() const {
        QList<QWidget*> result;
        for (QWidget* row : tab->findChildren<QWidget*>("appRow")) {
            if (row->isVisible())
                result << row;
        }
        return result;
    }
    // Reads the list back from the stored defaults rather than the tab, so checks see what was
    // actually saved.
    static QStringList storedNames(const Defaults& stored) {
        QStringList names;
        for (const ExcludedApp& app : ExcludedApp::loadList(stored))
            names << app.name;
        return names;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TabContext> context;
    std::unique_ptr<ExcludedAppsTab> tab;
};

TEST_F(ExcludedAppsTabTest, RowsShowNameAndFolderOrIdAndRemoveTheirOwnApp) {
    // Only Terminal has an entry, so it shows its folder /apps and the other two show their ids.
    install("org.gnome.Terminal", "Terminal");
    ExcludedApp::saveList({{"org.gnome.Terminal", "Terminal"},
                           {"org.example.Gone", "A & <b>B</b>"},
                           {"org.example.Other", "Other"}},
                          defaults);
    makeTab().show();
    EXPECT_EQ(tab->findChild<QLabel*>("intro")->text(), "ここにあるアプリが前面のときは、音を鳴らしません。");
    // Rows are sorted by name, and "A & <b>B</b>" keeps its raw characters.
    EXPECT_EQ(rows(), (QStringList{"A & <b>B</b> | org.example.Gone", "Other | org.example.Other",
                                   "Terminal | /apps"}));
    // Plain text on every label but the icon keeps a name such as "<b>B</b>" from being rendered
    // as markup.
    for (QLabel* label : tab->findChildren<QLabel*>()) {
        if (label->objectName() != "appIcon") {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    for (QWidget* row : visibleRows())
        EXPECT_FALSE(row->findChild<QLabel*>("appIcon")->pixmap().isNull());

    const int writes = defaults.writeCount;
    // Row 1 is "Other"; removing it must drop only that app and write once.
    visibleRows()[1]->findChild<QPushButton*>("removeApp")->click();
    EXPECT_EQ(rows(), (QStringList{"A & <b>B</b> | org.example.Gone", "Terminal | /apps"}));
    EXPECT_EQ(storedNames(defaults), (QStringList{"A & <b>B</b>", "Terminal"}));
    EXPECT_EQ(defaults.writeCount, writes + 1);

    // A change made elsewhere shows without writing anything back.
    model->apps().removeExcludedApp("org.example.Gone");
    EXPECT_EQ(rows(), QStringList{"Terminal | /apps"});
    EXPECT_EQ(defaults.writeCount, writes + 2);
}

TEST_F(ExcludedAppsTabTest, RunningAppsAreOfferedOnceEachByNameWithoutThisProgramOrListedApps) {
    const InstalledApp app10 = install("org.example.App10", "App 10");
    const InstalledApp terminal = install("org.gnome.Terminal", "Terminal");
    apps.running = {install("org.example.Zeta", "Zeta"),
                    app10,
                    install(ownID, "Tappino"),
                    install("org.example.App2", "App 2"),
                    terminal,
                    install("org.example.Tom", "Tom & Jerry"),
                    app10,
                    install("org.example.app1", "app 1")};
    ExcludedApp::saveList({{"org.gnome.Terminal", "Terminal"}}, defaults);
    makeTab();
    // Nothing is read before the tab appears.
    EXPECT_EQ(menuItems(), QStringList{"(追加できるアプリがありません)"});
    EXPECT_EQ(apps.runningReads, 0);

    tab->show();
    // Sorting ignores case and reads numbers by value (app 1, App 2, App 10). The duplicate App 10
    // appears once, listed Terminal and this program are left out, and & is doubled so the menu
    // does not treat it as a mnemonic.
    EXPECT_EQ(menuItems(), (QStringList{"app 1", "App 2", "App 10", "Tom && Jerry", "Zeta"}));
    const int writes = defaults.writeCount;
    menuItem("App 10")->trigger();
    EXPECT_EQ(menuItems(), (QStringList{"app 1", "App 2", "Tom && Jerry", "Zeta"}));
    EXPECT_EQ(rows(), (QStringList{"App 10 | /apps", "Terminal | /apps"}));
    EXPECT_EQ(defaults.writeCount, writes + 1);

    // Apps starting and ending while the tab is shown; no notices while it is hidden.
    apps.setRunning({app10, terminal});
    EXPECT_EQ(menuItems(), QStringList{"(追加できるアプリがありません)"});
    apps.setRunning({install("org.example.New", "New")});
    EXPECT_EQ(menuItems(), QStringList{"New"});
    // Hiding stops the watch, so the list changed while hidden is read fresh when the tab shows
    // again.
    tab->hide();
    EXPECT_FALSE(apps.watchingRunningApps());
    apps.running = {};
    tab->show();
    EXPECT_TRUE(apps.watchingRunningApps());
    EXPECT_EQ(menuItems(), QStringList{"(追加できるアプリがありません)"});
    // Destroying the tab also stops the watch.
    tab.reset();
    EXPECT_FALSE(apps.watchingRunningApps());
}

TEST_F(ExcludedAppsTabTest, WithoutAnyRunningAppListTheMenuOffersNothing) {
    apps.running = {install("org.example.App", "App")};
    // With no directory, the menu offers only its placeholder, and nothing was stored, so there
    // are no rows.
    makeTab(false).show();
    EXPECT_EQ(menuItems(), QStringList{"(追加できるアプリがありません)"});
    EXPECT_EQ(rows(), QStringList{});
}

TEST_F(ExcludedAppsTabTest, PanelAddsEveryChosenAppButThisProgramAndListedOnes) {
    const InstalledApp a = install("org.example.A", "A");
    const InstalledApp b = install("org.example.B", "B");
    const InstalledApp own = install(ownID, "Tappino");
    ExcludedApp::saveList({{"org.example.B", "B"}}, defaults);
    makeTab().show();
    // In order: b is already listed, own is this program, a is new, and the last path has no
    // entry, so only A is added, in one write.
    dialogs.openAnswers.push_back({b.path, own.path, a.path, "/apps/none.desktop"});
    const int writes = defaults.writeCount;
    tab->findChild<QPushButton*>("addFromPanel")->click();

    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    const OpenPanelRequest& panel = dialogs.openPanels[0];
    EXPECT_EQ(panel.message, "鳴らさないアプリを選んでください");
    EXPECT_EQ(panel.extensions, QStringList{"desktop"});
    EXPECT_TRUE(panel.allowsFiles);
    EXPECT_FALSE(panel.allowsFolders);
    EXPECT_TRUE(panel.allowsMultiple);
    // An app outside the menus: from home or where this panel was left, not the menus' folder.
    EXPECT_EQ(panel.directory, "");
    EXPECT_EQ(rows(), (QStringList{"A | /apps", "B | /apps"}));
    EXPECT_EQ(defaults.writeCount, writes + 1);

    // Cancelled: nothing happens.
    tab->findChild<QPushButton*>("addFromPanel")->click();
    EXPECT_EQ(defaults.writeCount, writes + 1);
}

// The fixture's directory with its installed apps listed, and dialogs that answer the chooser.
class AppChooserTabTest : public ExcludedAppsTabTest {
  protected:
    // The tab goes before the directory and the dialogs it was given, which are this class's own.
    ~AppChooserTabTest() override {
        tab.reset();
        context.reset();
    }
    // Forwards lookups to the fixture's FakeAppDirectory and lists every installed app in its
    // map's path order.
    class ListingDirectory final : public AppDirectory {
      public:
        explicit ListingDirectory(FakeAppDirectory& apps) : m_apps(apps) {}
        std::optional<InstalledApp> appForFile(const QString& path) override {
            return m_apps.appForFile(path);
        }
        std::optional<InstalledApp> appForID(const QString& id) override { return m_apps.appForID(id); }
        QList<InstalledApp> installedApps() override {
            QList<InstalledApp> listed;
            for (const auto& [path, app] : m_apps.apps)
                listed.append(app);
            return listed;
        }

      private:
        FakeAppDirectory& m_apps;
    };
    // Passes every dialog to ScriptedDialogs except chooseApps, which records the request and
    // returns the preset answer.
    class ChooserDialogs final : public Dialogs {
      public:
        explicit ChooserDialogs(ScriptedDialogs& scripted) : m_scripted(scripted) {}
        int alert(const AlertRequest& r) override { return m_scripted.alert(r); }
        std::optional<QString> promptText(const TextPromptRequest& r) override {
            return m_scripted.promptText(r);
        }
        QStringList openPanel(const OpenPanelRequest& r) override { return m_scripted.openPanel(r); }
        std::optional<QString> savePanel(const SavePanelRequest& r) override {
            return m_scripted.savePanel(r);
        }
        void closeForQuit() override { m_scripted.closeForQuit(); }
        QStringList chooseApps(const AppChooserRequest& r) override {
            requests.push_back(r);
            return answer;
        }
        std::vector<AppChooserRequest> requests;
        QStringList answer;

      private:
        ScriptedDialogs& m_scripted;
    };
    ExcludedAppsTab& makeChooserTab() {
        make();
        context = std::make_unique<TabContext>(TabContext{*model, chooser, &listing});
        tab = std::make_unique<ExcludedAppsTab>(*context);
        tab->resize(700, 440);
        tab->show();
        return *tab;
    }

    ListingDirectory listing{apps};
    ChooserDialogs chooser{dialogs};
};

TEST_F(AppChooserTabTest, OffersTheInstalledAppsByNameWithoutThisProgramOrListedOnes) {
    // This icon path does not exist, yet the icon offered for App 10 must still be non-null.
    const InstalledApp app10 = install("org.example.App10", "App 10", "/no/such/icon.png");
    const InstalledApp app9 = install("org.example.App9", "App 9");
    install("org.example.Listed", "Listed");
    install(ownID, "Tappino");
    const InstalledApp hostile = install("org.example.Hostile", "<b>R & D</b>");
    ExcludedApp::saveList({{"org.example.Listed", "Listed"}}, defaults);
    makeChooserTab();
    chooser.answer = {app9.path, app10.path};
    tab->findChild<QPushButton*>("addFromPanel")->click();

    ASSERT_EQ(chooser.requests.size(), 1u);
    const AppChooserRequest& request = chooser.requests[0];
    EXPECT_EQ(request.message, "鳴らさないアプリを選んでください");
    QStringList offered;
    for (const AppChooserRequest::App& app : request.apps) {
        offered << app.name + " | " + app.path;
        EXPECT_FALSE(app.icon.pixmap(24, 24).isNull()) << app.name.toStdString();
    }
    // Sorted by name: "<b>R & D</b>" comes first here because '<' sorts before letters, and App 9
    // comes before App 10. Listed and this program are left out.
    EXPECT_EQ(offered, (QStringList{"<b>R & D</b> | " + hostile.path, "App 9 | " + app9.path,
                                    "App 10 | " + app10.path}));
    EXPECT_EQ(request.otherPanel.message, "鳴らさないアプリを選んでください");
    EXPECT_EQ(request.otherPanel.extensions, QStringList{"desktop"});
    EXPECT_FALSE(request.otherPanel.allowsFolders);
    EXPECT_TRUE(request.otherPanel.allowsMultiple);
    // Both chosen paths are added beside the listed one, with the rows sorted by name.
    EXPECT_EQ(rows(), (QStringList{"App 9 | /apps", "App 10 | /apps", "Listed | /apps"}));
}

TEST_F(ExcludedAppsTabTest, IconsComeFromTheEntryOrFallBackToTheGenericOne) {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = folder.filePath("red.png");
    ASSERT_TRUE(red.save(file));
    install("org.example.Red", "Red", file);
    install("org.example.Broken", "Broken", folder.filePath("missing.png"));
    install("org.example.Themed", "Themed", "no-such-theme-icon");

    // The centre pixel of the 24-pixel pixmap is red, so the icon file named by the entry is used.
    EXPECT_EQ(ExcludedAppsTab::appIcon(&apps, "org.example.Red").pixmap(24, 24).toImage().pixelColor(12, 12),
              QColor(Qt::red));
    const QImage generic = ExcludedAppsTab::appIcon(&apps, "org.example.Gone").pixmap(24, 24).toImage();
    EXPECT_FALSE(generic.isNull());
    // A missing file and an unknown theme name both give exactly the generic image, as an unknown
    // id does.
    for (const char* id : {"org.example.Broken", "org.example.Themed"})
        EXPECT_EQ(ExcludedAppsTab::appIcon(&apps, id).pixmap(24, 24).toImage(), generic) << id;
    // A null directory also falls back to the generic icon.
    EXPECT_EQ(ExcludedAppsTab::appIcon(nullptr, "org.example.Red").pixmap(24, 24).toImage(), generic);
}

TEST_F(ExcludedAppsTabTest, FolderLineShortensTheHomeFolder) {
    apps.apps["h"] = InstalledApp{
        "org.example.Home", "Home", {}, QDir::homePath() + "/.local/share/applications/x.desktop"};
    // The home prefix becomes "~" and the file name is dropped, while an unknown id falls back to
    // the id itself.
    EXPECT_EQ(ExcludedAppsTab::containingFolderName(&apps, "org.example.Home"),
              "~/.local/share/applications");
    EXPECT_EQ(ExcludedAppsTab::containingFolderName(&apps, "org.example.Gone"), "org.example.Gone");
}

TEST_F(ExcludedAppsTabTest, EveryControlIsNamedByItsText) {
    ExcludedApp::saveList({{"org.example.A", "A"}}, defaults);
    makeTab().show();
    // Each button's accessible name must equal its non-empty visible text.
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->text());
    }
    EXPECT_EQ(tab->findChild<QPushButton*>("addRunning")->text(), "起動中のアプリから追加");
    EXPECT_EQ(tab->findChild<QPushButton*>("addFromPanel")->text(), "追加…");
}

TEST_F(ExcludedAppsTabTest, ScreenshotUnderAJapaneseFont) {
    // The font is saved and restored at the end so the CJK font does not carry into later tests;
    // failed EXPECT checks do not return early, so the restore still runs.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    install("org.gnome.Terminal", "端末");
    apps.running = {install("org.example.App2", "App 2"), install("org.example.App10", "App 10")};
    ExcludedApp::saveList({{"org.gnome.Terminal", "端末"},
                           {"org.example.Gone", "Tom & Jerry"},
                           {"org.example.Long",
                            "とても長い名前のアプリケーション Very Long Application Name That Goes On "
                            "And On Past The Edge Of The Window"}},
                          defaults);
    makeTab().show();
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();  // the layouts settle on posted events
    EXPECT_TRUE(tab->grab().save(shots + "/excluded-apps-tab.png"));
    auto* menu = tab->findChild<QMenu*>("runningMenu");
    // The menu is popped up at a point inside the tab, and events are processed so its items are
    // laid out before the grab.
    menu->popup(tab->mapToGlobal(QPoint(120, 180)));
    QApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(shots + "/excluded-apps-running-menu.png"));
    menu->hide();
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
