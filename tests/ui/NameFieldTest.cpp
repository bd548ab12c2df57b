#include "ui/widgets/NameField.h"

#include "ui/widgets/LiteralText.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tappino::test {
namespace {

// A field narrower than the name: the start shows, the whole name is the tooltip, before an edit and
// after it was handed over by leaving the field.
TEST(NameFieldTest, ALongNameShowsItsStartAndWholeInTheTooltip) {
    const QString name = QString(QStringLiteral("とても長い名前の自分の音")).repeated(5);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new NameField;
    auto* elsewhere = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(elsewhere);
    window.resize(200, 80);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString committed;
    field->onCommit = [&](const QString& text) {
        committed = text;
        field->showName(text.trimmed());
    };

    field->showName(name);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
    EXPECT_EQ(field->toolTip(), literalToolTip(name));

    // Typing at the end, then leaving: the new name shows from its start.
    field->setFocus();
    field->end(false);
    field->insert(QStringLiteral("！"));
    EXPECT_GT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 100);
    elsewhere->setFocus();
    EXPECT_EQ(committed, name + QStringLiteral("！"));
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
    EXPECT_EQ(field->toolTip(), literalToolTip(name + QStringLiteral("！")));

    // Leaving without a change also goes back to the start.
    field->setFocus();
    field->end(false);
    elsewhere->setFocus();
    EXPECT_EQ(field->cursorPosition(), 0);
}

}  // namespace
}  // namespace tappino::test
