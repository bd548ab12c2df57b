/*
 * Runs QtDialogs' alerts and text prompt on screen and checks how they look and answer. Names with
 * markup and ampersands must stay literal, Escape picks the cancel button and Return the default,
 * and closeForQuit cancels the open dialog and every later one. One-button reports stay up without
 * blocking the event loop. Modal dialogs are inspected through callbacks queued with whenShown
 * before the call that shows them; non-modal reports are found instead by searching the top-level
 * widgets.
 */
#include "flows/DialogTestSupport.h"

#include "ui/dialogs/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using test::whenShown;

// Markup and ampersands in every text, including a button, to catch rich-text or shortcut
// interpretation; Escape is expected to answer with the second button.
AlertRequest hostileAlert() {
    AlertRequest request;
    request.message = QStringLiteral("「<b>A & B</b>」を取り込めませんでした");
    request.informativeText = QStringLiteral("<i>x</i> & y\n\nz");
    request.buttons = {{QStringLiteral("R & D"), false, false}, {QStringLiteral("キャンセル"), true, false}};
    return request;
}

TEST(QtDialogsTest, AlertShowsNamesLiterallyWithTheFirstButtonAsDefault) {
    QtDialogs dialogs;
    whenShown([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Every non-empty label must be plain text, so <b> and <i> show as typed.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        QStringList texts;
        for (QAbstractButton* b : buttons)
            texts.append(b->accessibleName());
        EXPECT_TRUE(texts.contains(QStringLiteral("R & D")));
        // The button text doubles the ampersand so it is not read as a shortcut marker, while the
        // accessible name keeps the text as given.
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("R && D"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape answers with index 1, the cancel button's position.
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    // Return presses the default, the first button, index 0.
    EXPECT_EQ(dialogs.alert(hostileAlert()), 0);
}

TEST(QtDialogsTest, ClosingForQuitAnswersTheOpenAndEveryLaterDialogAsCancelled) {
    QtDialogs dialogs;
    // Calling closeForQuit from inside the shown alert ends it with the cancel answer, 1.
    whenShown([&dialogs](QWidget*) { dialogs.closeForQuit(); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);  // never shown
    // No callback is queued, so a prompt that showed would hang; after a quit it must return no
    // text.
    EXPECT_FALSE(dialogs.promptText(TextPromptRequest{}).has_value());
}

// The message box on screen with this message.
QMessageBox* shownReport(const QString& message) {
    // Scans the top-level widgets for a visible message box with exactly this text; null when
    // there is none.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == message)
            return box;
    }
    return nullptr;
}

// A report (one button, nothing to answer), as at the start for a folder that cannot be written:
// it stays on screen while the event loop, a menu and a question go on, and closing it deletes it.
TEST(QtDialogsTest, ReportBlocksNothingAndGoesWhenClosed) {
    QtDialogs dialogs;
    AlertRequest report;
    report.message = QStringLiteral("設定を保存できません");
    report.informativeText = QStringLiteral("<i>x</i> & y");
    report.buttons = {{QStringLiteral("OK"), true, false}};
    dialogs.activateApp();
    // Were the report run modally, this would end its wait instead of hanging the test.
    bool blocked = false;
    // Queued before alert: a modal alert would run this inside its own loop and close itself with
    // Escape, whereas a non-modal report returns first and leaves no modal widget for it to find.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            blocked = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    // A report returns the index of its only button, 0, at once.
    EXPECT_EQ(dialogs.alert(report), 0);
    EXPECT_FALSE(blocked);
    // QPointer turns null when the box is deleted, which the later waits rely on.
    QPointer<QMessageBox> box = shownReport(report.message);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }

    // The event loop goes on: a queued call runs and a menu's item is triggered by its key.
    bool queuedRan = false;
    QTimer::singleShot(0, [&] { queuedRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedRan; }, 30000));
    QMenu menu;
    int quits = 0;
    QObject::connect(menu.addAction(QStringLiteral("終了")), &QAction::triggered, [&] { ++quits; });
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Down moves to the first item and Return triggers it, so a single trigger shows keys still
    // reach a menu while the report is up.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(quits, 1);
    // A question asked meanwhile is answered as usual.
    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());

    // Return closes the report; deletion follows later, hence the wait on the QPointer.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 30000));

    // A quit closes the reports still open.
    EXPECT_EQ(dialogs.alert(report), 0);
    box = shownReport(report.message);
    ASSERT_TRUE(box);
    // Quitting closes and deletes reports still on screen.
    dialogs.closeForQuit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 30000));
}

TEST(QtDialogsTest, PromptFieldIsFocusedSelectedAndAccepted) {
    QtDialogs dialogs;
    TextPromptRequest request;
    request.message = QStringLiteral("今の設定をセットとして保存");
    request.informativeText = QStringLiteral("セットの名前を入れてください。");
    request.initialText = QStringLiteral("自分のセット");
    request.acceptText = QStringLiteral("保存");
    request.cancelText = QStringLiteral("キャンセル");
    whenShown([](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>(QStringLiteral("promptField"));
        ASSERT_NE(field, nullptr);
        // The request sets no fieldWidth here, yet the field is expected to be 240 wide.
        EXPECT_EQ(field->width(), 240);
        EXPECT_EQ(w->focusWidget(), field);
        // The initial text arrives selected, so typed characters replace it and night comes back
        // alone.
        EXPECT_EQ(field->selectedText(), QStringLiteral("自分のセット"));
        QTest::keyClicks(field, QStringLiteral("night"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.promptText(request), QStringLiteral("night"));

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.promptText(request).has_value());
}

TEST(QtDialogsTest, QuestionsAndReportsCarryTheProgramsIconWarningsTheirSign) {
    QtDialogs dialogs;
    for (const auto style : {AlertRequest::Style::informational, AlertRequest::Style::warning}) {
        AlertRequest request = hostileAlert();
        request.style = style;
        whenShown([style](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (style == AlertRequest::Style::informational) {
                // Informational boxes carry no standard icon but a custom pixmap; warnings use
                // Qt's warning sign.
                EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                EXPECT_FALSE(box->iconPixmap().isNull());
            } else {
                EXPECT_EQ(box->icon(), QMessageBox::Warning);
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialogs.alert(request);
    }
}

}  // namespace
}  // namespace tappino
