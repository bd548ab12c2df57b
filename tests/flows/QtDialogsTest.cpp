#include "ui/dialogs/QtDialogs.h"
#include "ui/dialogs/TextPromptDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tappino {
namespace {

// Runs `inspect` on the modal dialog once it is up.
void whenShown(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        inspect(QApplication::activeModalWidget());
    });
}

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
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("R && D"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 0);
}

TEST(QtDialogsTest, ClosingForQuitAnswersTheOpenAndEveryLaterDialogAsCancelled) {
    QtDialogs dialogs;
    whenShown([&dialogs](QWidget*) { dialogs.closeForQuit(); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);  // never shown
    EXPECT_FALSE(dialogs.promptText(TextPromptRequest{}).has_value());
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
        EXPECT_EQ(field->width(), 240);
        EXPECT_EQ(w->focusWidget(), field);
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
