/*
 * Exercises the settings window through a fixture that, like the program, creates the window on
 * first open and lets closing delete it. Tests drive the tab buttons and the model's status and
 * check that the two stay in step. They also check that a page is built the first time its tab is
 * shown, that pages are discarded with the window, and that a reopened window returns to the last
 * tab. Tab icons are checked both from a temporary icon theme and from drawn fallbacks, and the
 * fixture's QPointer going null is how a test sees that a close deleted the window.
 */
#include "UiFixture.h"

#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowIcons.h"
#include "ui/settings/SettingsWindowTabs.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace tappino::test {
namespace {

// Expected button texts in the order settingsWindowTabs() yields them; the first one is also the
// window title while the general tab is current.
const QStringList tabTitles{"一般",       "英字の音", "日本語の音",       "特別キー",  "音",
                            "高さと音階", "セット",   "鳴らさないアプリ", "入力ソース"};

// Opens a window as the program does: made on open, deleted when closed.
class SettingsWindowTest : public UiFixture {
  protected:
    // Reuses the window while the QPointer still holds it; after a close has deleted it the
    // pointer is null, so the next call builds a fresh window from the fixture's context.
    SettingsWindow* open() {
        if (!window) {
            window = new SettingsWindow(context());
            window->show();
        }
        return window;
    }
    void close() {
        window->close();
        // The window's deletion is posted as a deferred-delete event; flushing those events here
        // deletes it before the caller checks the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Deletes a window that is still open when the test ends; if a close already deleted it, the
    // QPointer yields null and the delete does nothing.
    ~SettingsWindowTest() override { delete window.data(); }
    QPointer<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, NineTabsInOrderAtAFixedSize) {
    open();
    EXPECT_EQ(window->size(), QSize(700, 520));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    QStringList titles;
    for (const SettingsWindowTab& tab : settingsWindowTabs()) {
        QToolButton* button = window->tabButton(tab.tab);
        titles.append(button->text());
        EXPECT_EQ(button->accessibleName(), button->text());
        EXPECT_FALSE(button->icon().isNull());
        // Asking for a 24 x 24 pixmap checks that the icon actually renders at the button's size,
        // not only that the QIcon is non-null.
        EXPECT_FALSE(button->icon().pixmap(24, 24).isNull());
    }
    EXPECT_EQ(titles, tabTitles);
    EXPECT_EQ(window->currentTab(), SettingsTab::general);
    EXPECT_TRUE(window->tabButton(SettingsTab::general)->isChecked());
    EXPECT_EQ(window->windowTitle(), "一般");
}

TEST_F(SettingsWindowTest, EveryTabScrollsAndIsBuiltWhenFirstShown) {
    open();
    // Before its tab is clicked the sets page does not exist, which shows that pages are built
    // when first shown.
    EXPECT_EQ(window->page(SettingsTab::sets), nullptr);
    for (const SettingsWindowTab& tab : settingsWindowTabs()) {
        window->tabButton(tab.tab)->click();
        EXPECT_EQ(model->status().settingsTab(), tab.tab);
        QWidget* page = window->page(tab.tab);
        ASSERT_TRUE(page);
        EXPECT_TRUE(qobject_cast<QAbstractScrollArea*>(page));
        EXPECT_TRUE(page->isVisible());
        // Building and showing a page must not grow the window past its fixed size.
        EXPECT_EQ(window->size(), QSize(700, 520));
    }
}

TEST_F(SettingsWindowTest, FollowsTheModelBothWays) {
    open();
    window->tabButton(SettingsTab::pitchScale)->toggle();  // as assistive technologies do, without a click
    EXPECT_EQ(model->status().settingsTab(), SettingsTab::pitchScale);
    EXPECT_EQ(window->windowTitle(), "高さと音階");
    // The reverse direction: changing the tab in the model moves the checked button, the current
    // tab and the visible page.
    model->status().setSettingsTab(SettingsTab::inputSources);
    EXPECT_TRUE(window->tabButton(SettingsTab::inputSources)->isChecked());
    EXPECT_EQ(window->currentTab(), SettingsTab::inputSources);
    EXPECT_TRUE(window->page(SettingsTab::inputSources)->isVisible());
}

TEST_F(SettingsWindowTest, ClosingDiscardsTheContentAndReopensOnTheLastTab) {
    open()->tabButton(SettingsTab::pitchScale)->click();
    // Guarded so the test can see the page deleted along with the window.
    QPointer<QWidget> page = window->page(SettingsTab::pitchScale);
    close();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(page.isNull());

    open();
    EXPECT_EQ(window->currentTab(), SettingsTab::pitchScale);
    // The tab comes back from the model, but the general page stays unbuilt until it is shown.
    EXPECT_EQ(window->page(SettingsTab::general), nullptr);
}

// The window shows the program's icon and closes, as windows do, with Escape and Ctrl+W wherever the
// focus is in it.
TEST_F(SettingsWindowTest, CarriesTheProgramsIconAndClosesWithEscapeOrCtrlW) {
    struct Case {
        const char* name;
        QKeyCombination keys;
    };
    for (const Case& c : {Case{"Escape", QKeyCombination(Qt::Key_Escape)},
                          Case{"Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W)}}) {
        open();
        EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull());
        EXPECT_EQ(window->windowTitle(), "一般");
        window->activateWindow();
        // Shortcuts reach the window only while it is active, so the test waits for activation
        // before sending keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->tabButton(SettingsTab::general)->setFocus();
        // The key goes to whatever widget has focus, so the window, not the button, has to handle
        // it.
        QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
        // Closing posts the deletion; flushing it lets the QPointer show whether the key closed
        // the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << c.name;
    }
}

// A tab's button shows the desktop theme's icon where the theme has one, and a drawn one elsewhere.
TEST_F(SettingsWindowTest, TabIconsComeFromTheThemeWhereItHasThem) {
    // Theme search paths and theme name are process-wide, so they are saved here and put back at
    // the end.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir dir;
    const QDir theme(dir.filePath("hicolor"));
    ASSERT_TRUE(theme.mkpath("24x24/categories"));
    // A minimal index.theme that declares one fixed 24-pixel directory, enough for Qt to resolve
    // icons from it.
    std::ofstream(theme.filePath("index.theme").toStdString())
        << "[Icon "
           "Theme]\nName=Hicolor\nDirectories=24x24/categories\n\n[24x24/categories]\nSize=24\nType=Fixed\n";
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Only the general tab's icon name exists in this theme, drawn solid red so its pixels mark it
    // as themed.
    ASSERT_TRUE(red.save(theme.filePath("24x24/categories/preferences-system.png")));
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    for (const SettingsWindowTab& tab : settingsWindowTabs()) {
        SCOPED_TRACE(tab.iconName);
        const QIcon icon = settingsTabIcon(tab.tab);
        ASSERT_FALSE(icon.pixmap(24, 24).isNull());
        // Every other tab falls back to a drawn icon, which has an empty name and is not red at
        // its centre.
        const bool themed = tab.tab == SettingsTab::general;
        EXPECT_EQ(icon.name(), themed ? QString::fromLatin1(tab.iconName) : QString());
        EXPECT_EQ(icon.pixmap(24, 24).toImage().pixelColor(12, 12) == QColor(Qt::red), themed);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(themeName);
}

TEST_F(SettingsWindowTest, AFreshModelStartsOnGeneral) {
    model->status().setSettingsTab(SettingsTab::sets);
    // The tab is set on the old model and make() then builds a fresh one, so the window opens on
    // its default tab.
    make();
    EXPECT_EQ(open()->currentTab(), SettingsTab::general);
}

}  // namespace
}  // namespace tappino::test
