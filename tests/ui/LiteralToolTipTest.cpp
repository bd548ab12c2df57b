// Stored names shown as tooltips: Qt guesses whether a tooltip is markup, so a name must come out of
// the tooltip exactly as stored, and a screen reader still reads the plain name.
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/NameField.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tappino::test {
namespace {

// The text a QLabel in its default Qt::AutoText format shows, as a tooltip's label does.
QString shownText(const QString& labelText) {
    if (!Qt::mightBeRichText(labelText))
        return labelText;
    QTextDocument document;
    document.setHtml(labelText);
    return document.toPlainText();
}

TEST(LiteralToolTipTest, EveryNameShowsAsStored) {
    const QString names[] = {
        QStringLiteral("<b>x</b>"),         QStringLiteral("a<br>b"),
        QStringLiteral("Rock & Roll"),      QStringLiteral("&lt;"),
        QStringLiteral("ゆっくりタイプ音"), QStringLiteral("  two  spaces  "),
        QStringLiteral("line\nbreak"),      QStringLiteral("<p style='color:red'>*x*</p> \"q\" 'a'"),
        QStringLiteral("x").repeated(300),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(shownText(literalToolTip(name)).toStdString(), name.toStdString());
    }
    EXPECT_TRUE(literalToolTip(QString()).isEmpty());
}

// A tooltip's label wraps a text it takes for markup: a long name is read in lines inside the screen,
// not cut off at its edge.
TEST(LiteralToolTipTest, ALongNameWrapsInsideTheScreen) {
    const QString name = QStringLiteral("とても長い名前の自分の音 ").repeated(20).trimmed();
    const QString tip = literalToolTip(name);
    QLabel label(tip);
    label.setWordWrap(Qt::mightBeRichText(tip));
    const int lineHeight = label.fontMetrics().height();
    EXPECT_LT(label.sizeHint().width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_GT(label.sizeHint().height(), 2 * lineHeight);
    EXPECT_EQ(shownText(label.text()).toStdString(), name.toStdString());
}

// The tooltip Qt shows over a real field, and what a screen reader reads for it.
TEST(LiteralToolTipTest, AFieldsShownTooltipAndDescriptionAreTheStoredName) {
    const QString name = QStringLiteral("<b>太字</b> & a<br>b");
    NameField field;
    field.showName(name);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &help);
    QLabel* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            shown = qobject_cast<QLabel*>(widget);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shownText(shown->text()).toStdString(), name.toStdString());
    QToolTip::hideText();

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), name.toStdString());
}

}  // namespace
}  // namespace tappino::test
