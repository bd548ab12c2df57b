/*
 * Renders the settings window, the welcome window and the menus under a Japanese font and writes
 * each as a PNG into the build folder's screenshots folder. The fixture swaps the application font
 * in its constructor and puts the saved one back in its destructor, so later tests keep their own
 * font. Only the settings window test checks layout, that every tab title fits, and only it skips
 * when the font is missing.
 */
#include "UiFixture.h"

#include "ui/menu/MenuContent.h"
#include "ui/menu/SetsMenu.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/welcome/WelcomeWindow.h"
#include "ui/widgets/AsmrChoiceButtons.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tappino::test {
namespace {

// Pictures of the screens under a Japanese font, written for people to look at; nothing is compared
// by pixels, as fonts differ between machines.
class ScreenshotTest : public UiFixture {
  protected:
    // The font in use before the test, kept for the destructor.
    ScreenshotTest() : m_savedFont(QApplication::font()) {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
        // Creates the folder with any missing parents; a folder that already exists is fine.
        QDir().mkpath(folder());
    }
    ~ScreenshotTest() override { QApplication::setFont(m_savedFont); }

    static QString folder() { return QStringLiteral(TAPPINO_BINARY_DIR "/screenshots"); }
    static void save(QWidget* widget, const QString& name) {
        // grab renders the widget into a pixmap even when it is not on screen; a failed save fails
        // the test and names the picture.
        EXPECT_TRUE(widget->grab().save(folder() + "/" + name + ".png")) << name.toStdString();
    }

  private:
    QFont m_savedFont;
};

TEST_F(ScreenshotTest, SettingsWindowShowsAllNineTitles) {
    // The width checks below depend on this font, so without it the test is skipped rather than
    // failed.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    auto* window = new SettingsWindow(context());
    // The unique_ptr owns the window, so it is deleted when the test ends.
    const std::unique_ptr<SettingsWindow> owner(window);
    window->show();
    save(window, QStringLiteral("settings-window"));
    // Every title fits its button and all buttons fit the window's width.
    int right = 0;
    // The first nine SettingsTab values are taken to be the nine tabs.
    for (int i = 0; i < 9; ++i) {
        QToolButton* button = window->tabButton(static_cast<SettingsTab>(i));
        // A button at least as wide as its text's horizontal advance shows its title uncut.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
        // The rightmost edge of any button, in its parent's coordinates, must stay within the
        // window's fixed width.
        right = std::max(right, button->geometry().right());
    }
    EXPECT_LE(right, SettingsWindow::fixedWidth);
}

TEST_F(ScreenshotTest, WelcomeWindow) {
    // Set before make() so the model starts without the permission.
    permission.granted = false;
    make();
    WelcomeWindow window(*model);
    window.show();
    save(&window, QStringLiteral("welcome-window"));
    // Clicking the standard choice brings up the note shown in the second picture.
    window.asmrButtons()->standardButton()->click();
    QApplication::processEvents();
    save(&window, QStringLiteral("welcome-window-note"));
    // The third picture is taken after the fixture's clock has moved on by 2500 and the window has
    // handled the events that follow.
    advance(2500);
    QApplication::processEvents();
    save(&window, QStringLiteral("welcome-window-after-note"));
}

TEST_F(ScreenshotTest, Menu) {
    // Most items at once: a named holder of secure input, an update, the permission missing, a pause.
    runningApps.add(42, QStringLiteral("Tom & Jerry"), true, QStringLiteral("tj"));
    // The secure input holder's id matches the running app added above, so the menu can name it.
    consoleUsers.securePID = 42;
    permission.granted = false;
    advance(2000);
    const auto url = Url::parse("https://example.com/releases/2.0");
    AppModelTestAccess::receiveAvailableUpdate(*model, UpdateInfo::make("2.0", 20, *url, std::nullopt));
    // The pause adds its own items to the menu.
    model->startPause(900, false);
    MenuContent content(*model);
    // The menus are never shown, so each is sized to its content before being grabbed.
    content.menu()->adjustSize();
    save(content.menu(), QStringLiteral("menu"));
    content.setsMenu()->adjustSize();
    save(content.setsMenu(), QStringLiteral("menu-sets"));
}

}  // namespace
}  // namespace tappino::test
