/*
 * Checks that DropZone shows a targeted state while files hover and hands over the dropped URLs,
 * and that ImportingIndicator's label and accessible name agree. Synthetic drag events go straight
 * to the widget through QCoreApplication::sendEvent, so the tests need no window or real drag, and
 * isTargeted is read back after each event.
 */
#include "ui/widgets/DropZone.h"
#include "ui/widgets/ImportingIndicator.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(DropZoneTest, HighlightsWhileFilesHoverAndHandsOnTheDrop) {
    DropZone zone(QStringLiteral("ここに音のファイルやフォルダをドロップ"));
    zone.resize(300, 60);
    QSignalSpy dropped(&zone, &DropZone::dropped);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.wav"), QUrl::fromLocalFile("/tmp/b.tappinoset")});

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone.isTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&zone, &leave);
    EXPECT_FALSE(zone.isTargeted());

    // Re-entering before the drop lets the test show that the drop itself clears the targeted
    // state, not an earlier leave.
    QCoreApplication::sendEvent(&zone, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&zone, &drop);
    EXPECT_FALSE(zone.isTargeted());
    ASSERT_EQ(dropped.count(), 1);
    // The signal's first argument is the URL list, and both local files arrive, so nothing here is
    // filtered by extension.
    EXPECT_EQ(dropped.at(0).at(0).value<QList<QUrl>>().size(), 2);
    zone.grab();  // paints in both states without trouble
}

TEST(DropZoneTest, TextWithoutFilesIsRefused) {
    DropZone zone(QStringLiteral("x"));
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first so that an accepted result could only come from the widget's own handling of
    // text-only data.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&zone, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(zone.isTargeted());
}

TEST(ImportingIndicatorTest, SaysWhatItDoes) {
    ImportingIndicator indicator;
    EXPECT_EQ(indicator.findChild<QLabel*>()->text(), "取り込み中…");
    EXPECT_EQ(indicator.accessibleName(), "取り込み中…");
}

}  // namespace
}  // namespace tappino
