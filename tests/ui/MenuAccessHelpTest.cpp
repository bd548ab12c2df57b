// The permission help: prose that wraps, and each rule, path and command whole in a field of its own.
#include "ui/menu/MenuAccessHelp.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tappino::test {
namespace {

const KeyAccessHelp accessHelp{
    QStringLiteral("/etc/udev/rules.d/70-app.example.Tappino-keyboards.rules"),
    QStringLiteral(R"(SUBSYSTEM=="input", KERNEL=="event*", ENV{ID_INPUT_KEYBOARD}=="1", TAG+="uaccess")"),
    QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger"),
    QStringLiteral("sudo usermod -aG input $USER")};

// The labels' and the fields' texts in the order of the layout; a field's in brackets.
QStringList shownTexts(const QDialog& dialog) {
    QStringList texts;
    QLayout* layout = dialog.layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts << "[" + field->text() + "]";
    }
    return texts;
}

std::unique_ptr<QDialog> shownDialog() {
    std::unique_ptr<QDialog> dialog(MenuAccessHelp::makeDialog(accessHelp));
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
}

TEST(MenuAccessHelpWindow, TheProseWrapsAroundTheFieldsInReadingOrder) {
    const auto dialog = shownDialog();
    EXPECT_EQ(dialog->windowTitle(), "キーボードの入力を読む許可");
    EXPECT_EQ(shownTexts(*dialog),
              (QStringList{
                  "キーを押したことを知るには、キーボードの入力デバイスを読む許可が必要です。次のどちらかを"
                  "行ってください。",
                  "今すぐ有効にする（この画面の前にいる人だけ）：",
                  "[/etc/udev/rules.d/70-app.example.Tappino-keyboards.rules]",
                  "に次の 1 行を書いてから、次のコマンドを実行します。",
                  R"([SUBSYSTEM=="input", KERNEL=="event*", ENV{ID_INPUT_KEYBOARD}=="1", TAG+="uaccess"])",
                  "[sudo udevadm control --reload && sudo udevadm trigger]",
                  "次のログインから有効にする（すべての入力デバイスを読めるようになります）：",
                  "[sudo usermod -aG input $USER]",
                  "どちらの方法でも、あなたが動かすすべてのプログラムが、すべてのキー入力を読めるように"
                  "なります。\n許可が有効になると、このプログラムは自分で気づきます。再起動はいりません。"}));
    // The one text holds the same words in the same order.
    QStringList plain = shownTexts(*dialog);
    for (QString& text : plain) {
        if (text.startsWith('['))
            text = text.mid(1, text.size() - 2);
    }
    QString rest = MenuAccessHelp::text(accessHelp);
    for (const QString& text : plain) {
        const qsizetype at = rest.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        rest = rest.mid(at + text.size());
    }
    EXPECT_EQ(rest, "");
}

TEST(MenuAccessHelpWindow, EachRulePathAndCommandIsWholeFixedWidthAndSelectable) {
    const auto dialog = shownDialog();
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 4);
    auto* ok = dialog->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->accessibleName(), ok->text());
    // Nothing is selected as the window opens.
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QWidget* focus = ok;
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->isReadOnly());
        // Every character as wide as the next, measured: the desktop's fixed font for Japanese
        // (IPAGothic under ja_JP) has fixed-width Latin letters without being flagged as a fixed font.
        const QFontMetrics metrics(field->font());
        for (const QChar c : QStringLiteral("iMW=.\"+_"))
            EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance('x'))
                << c.toLatin1() << " in " << QFontInfo(field->font()).family().toStdString();
        EXPECT_EQ(field->accessibleName(), field->text());
        EXPECT_TRUE(dialog->rect().contains(QRect(field->mapTo(dialog.get(), QPoint()), field->size())));
        // Whole: with the cursor at the end, the first character is still at the field's start.
        field->end(false);
        EXPECT_EQ(field->cursorPositionAt(QPoint(field->contentsRect().left() + 4, field->height() / 2)), 0);
        EXPECT_EQ(field->cursorPositionAt(QPoint(field->contentsRect().right() - 4, field->height() / 2)),
                  field->text().size());
        // Tab reaches it, and the keyboard selects it whole.
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_EQ(focus, field);
        field->deselect();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), field->text());
    }
    // The mouse selects a part.
    QLineEdit* path = fields.front();
    path->deselect();
    const int y = path->height() / 2;
    QTest::mousePress(path, Qt::LeftButton, {}, QPoint(path->contentsRect().left() + 3, y));
    QTest::mouseMove(path, QPoint(path->width() / 2, y));
    QTest::mouseRelease(path, Qt::LeftButton, {}, QPoint(path->width() / 2, y));
    EXPECT_FALSE(path->selectedText().isEmpty());
    EXPECT_TRUE(path->text().startsWith(path->selectedText()));
}

TEST(MenuAccessHelpWindow, ScreenshotUnderAJapaneseFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    const auto dialog = shownDialog();
    QApplication::processEvents();
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + "/access-help.png"));
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
