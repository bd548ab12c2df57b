/*
 * Tests the welcome window and its ASMR choice buttons over a model that starts without the input
 * permission. grant flips the fake permission and advances the fake clock past the model's
 * periodic check. The window is expected to close itself once the permission arrives. QPointer and
 * flushing deferred deletions show when a window has deleted itself. The choice buttons apply or
 * undo the ASMR settings and show a short-lived note, whose timing is driven with advance.
 */
#include "UiFixture.h"

#include "app/icons/StatusIcons.h"
#include "ui/menu/MenuAccessHelp.h"
#include "ui/menu/MenuContent.h"
#include "ui/welcome/WelcomeWindow.h"
#include "ui/widgets/AsmrChoiceButtons.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tappino::test {
namespace {

class WelcomeWindowTest : public UiFixture {
  protected:
    WelcomeWindowTest() {
        // The permission is denied before make so that the new model starts seeing no permission.
        // The spy is made again because make replaces the model that the base constructor's spy
        // watched.
        permission.granted = false;
        make();
        settingsChanges = std::make_unique<QSignalSpy>(&model->settings(), &SettingsPart::changed);
    }
    // Lets the model's 2-second permission check see the new state.
    void grant(bool granted) {
        permission.granted = granted;
        // Advancing 2100 ms passes one 2-second check with room to spare. processEvents then
        // delivers what that check posted.
        advance(2100);
        QCoreApplication::processEvents();
    }
    static QStringList labelTexts(const QWidget* window) {
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (!label->isHidden())
                texts.append(label->text());
        return texts;
    }
};

TEST_F(WelcomeWindowTest, TextsInOrder) {
    WelcomeWindow window(*model);
    EXPECT_EQ(window.windowTitle(), "Tappino へようこそ");
    EXPECT_EQ(
        labelTexts(&window),
        (QStringList{
            "Tappino "
            "は、英字入力のときにキーを押すと音を鳴らします。\nそのために、キーボードの入力を読む許可（input "
            "グループか udev の規則）が必要です。",
            "・どのキーを押したかは、保存も送信もしません。\n・判定に使うのは「文字のキーか」「Ctrl "
            "などを一緒に押しているか」だけです。\n・新しい版の確認（設定の「一般」）をオンにしない限り、"
            "インターネットにはつながりません。",
            "下のボタンを押すと、許可の手順が表示されます。",
            "鳴らし方を選べます（選ばなければ標準のままです。あとから設定の「一般」でも変えられます）。",
            "英字の打ち始めだけ鳴らして、英字になっていることに気づく使い方です。今の設定は変えません。",
            "英字も日本語も常に鳴らし、Enter とスペースに専用の音を付けます。"}));
    EXPECT_EQ(window.permissionButton()->text(), "許可の手順を見る");
    // The permission button is the default button, so Return triggers it wherever the focus is.
    EXPECT_TRUE(window.permissionButton()->isDefault());
    EXPECT_EQ(window.width(), 440);
}

// The welcome window's name for the permission is the one the menu item, the help window and the tray
// icon's tooltip use.
TEST_F(WelcomeWindowTest, EveryScreenCallsThePermissionByOneName) {
    const QString term = QStringLiteral("キーボードの入力を読む許可");
    WelcomeWindow window(*model);
    EXPECT_TRUE(labelTexts(&window).first().contains(term));
    MenuContent menu(*model);
    QStringList items;
    for (const QAction* action : menu.menu()->actions())
        items << action->text();
    EXPECT_TRUE(items.contains(term + "…")) << items.join(' ').toStdString();
    const std::unique_ptr<QDialog> help(MenuAccessHelp::makeDialog({}));
    EXPECT_EQ(help->windowTitle(), term);
    EXPECT_EQ(StatusIcons::accessibilityText(StatusIconState::needsPermission),
              "Tappino：" + term + "が必要です");
}

TEST_F(WelcomeWindowTest, ReturnShowsThePermissionSteps) {
    QSignalSpy help(&model->status().permission(), &PermissionMonitor::accessHelpRequested);
    WelcomeWindow window(*model);
    window.show();
    // Even with focus on the ASMR button, Return asks for the help once and does not apply the
    // ASMR settings.
    window.asmrButtons()->asmrButton()->setFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(help.count(), 1);
    EXPECT_FALSE(model->settings().canRestoreBeforeAsmr());
}

TEST_F(WelcomeWindowTest, ClosesWhenThePermissionArrives) {
    // The window is created with new because it deletes itself; the QPointer becomes null once
    // that deletion runs.
    QPointer<WelcomeWindow> window = new WelcomeWindow(*model);
    window->show();
    grant(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(WelcomeWindowTest, LosingThePermissionDoesNotCloseIt) {
    grant(true);
    grant(false);
    WelcomeWindow window(*model);
    window.show();
    // Delete-on-close is turned off because the window lives on the stack. The second denial while
    // it is shown must leave it open.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    grant(false);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WelcomeWindowTest, OpeningWithThePermissionClosesAtOnce) {
    grant(true);
    auto* window = new WelcomeWindow(*model);
    QPointer<WelcomeWindow> guard = window;
    window->show();
    // Events run after show so that the already-granted state can close the window; the flush then
    // lets the deletion finish.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WelcomeWindowTest, GrowsByTheNoteAndShrinksBackWhenItHides) {
    WelcomeWindow window(*model);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QCoreApplication::processEvents();
    const int height = window.height();
    // The standard button shows the unchanged note, which makes the window taller; 2.5 s later the
    // note hides and the height returns, while the width stays fixed.
    window.asmrButtons()->standardButton()->click();
    QCoreApplication::processEvents();
    EXPECT_GT(window.height(), height);
    advance(2500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.asmrButtons()->unchangedNote()->isHidden());
    EXPECT_EQ(window.height(), height);
    EXPECT_EQ(window.width(), WelcomeWindow::fixedWidth);
}

class AsmrChoiceButtonsTest : public WelcomeWindowTest {};

TEST_F(AsmrChoiceButtonsTest, TheNoteGoesAwayTwoAndAHalfSecondsAfterTheFirstPress) {
    AsmrChoiceButtons buttons(*model);
    buttons.standardButton()->click();
    EXPECT_TRUE(buttons.showsUnchanged());
    EXPECT_FALSE(buttons.unchangedNote()->isHidden());
    EXPECT_EQ(buttons.unchangedNote()->text(), "標準の鳴らし方のままです");
    // The first press at 0 ms sets the note to hide at 2500 ms. The second press at 1000 ms does
    // not push that back: at 2400 ms the note still shows, and at 2500 ms it is gone.
    advance(1000);
    buttons.standardButton()->click();
    advance(1400);
    EXPECT_TRUE(buttons.showsUnchanged());
    advance(100);
    EXPECT_FALSE(buttons.showsUnchanged());
    EXPECT_TRUE(buttons.unchangedNote()->isHidden());
    advance(1000);  // the second press's reset finds the note hidden already
    EXPECT_FALSE(buttons.showsUnchanged());
    // Choosing standard on unchanged settings writes nothing.
    EXPECT_EQ(settingsWrites(), 0);
}

TEST_F(AsmrChoiceButtonsTest, AsmrAndBack) {
    const DeciderSettings before = model->settings().current();
    AsmrChoiceButtons buttons(*model);
    buttons.asmrButton()->click();
    // After the ASMR press, the standard caption offers to go back to the settings from before
    // ASMR.
    EXPECT_EQ(buttons.standardCaption()->text(), "ASMR のおすすめ設定を入れる前の設定に戻します。");
    EXPECT_FALSE(model->settings().current() == before);
    // The backup is taken on the first ASMR press only, so standard restores the original
    // settings.
    buttons.asmrButton()->click();  // the first backup stays
    buttons.standardButton()->click();
    EXPECT_TRUE(model->settings().current() == before);
    EXPECT_FALSE(buttons.showsUnchanged());
    EXPECT_EQ(buttons.standardCaption()->text(),
              "英字の打ち始めだけ鳴らして、英字になっていることに気づく使い方です。今の設定は変えません。");
}

TEST_F(AsmrChoiceButtonsTest, APendingResetDiesWithTheButtons) {
    {
        AsmrChoiceButtons buttons(*model);
        buttons.standardButton()->click();
    }
    // The buttons are gone before their 2.5 s reset is due. Advancing past it must not run
    // anything on the deleted object.
    advance(3000);  // nothing runs on the deleted buttons
}

}  // namespace
}  // namespace tappino::test
