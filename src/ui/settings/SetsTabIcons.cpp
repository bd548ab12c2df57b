/*
 * Draws small pictures on a 32-pixel transparent canvas with antialiasing. currentSetIcon and
 * playingSoundIcon pass the drawn picture to QIcon::fromTheme as the fallback for a named theme
 * icon. appliedSeriesIcon returns its drawn picture directly, with no theme lookup. drawCheck is
 * shared by both check-mark icons, so its path is written in canvas pixels.
 */
#include "ui/settings/SetsTabIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tappino {

namespace {

// Every path below is written in pixels of this square, so changing the size moves or crops the
// drawings instead of scaling them.
constexpr int canvas = 32;

QPixmap blank() {
    QPixmap pixmap(canvas, canvas);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An open three-point path: down from (8,17) to (14,23), then up to (25,9). It has no brush, so
// the open path is stroked and never filled. Round caps and joins soften the ends and the bend.
void drawCheck(QPainter& painter, const QColor& color, double width) {
    QPainterPath check;
    check.moveTo(8, 17);
    check.lineTo(14, 23);
    check.lineTo(25, 9);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

}  // namespace

QIcon currentSetIcon(const QColor& color) {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCheck(painter, color, 3.5);
    // Painting is finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon::fromTheme(QStringLiteral("object-select-symbolic"), QIcon(pixmap));
}

QIcon appliedSeriesIcon() {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A fixed green, not read from the palette. The circle is inset 2 pixels on each side, so its
    // diameter is 28.
    painter.setBrush(QColor(0x1a, 0x7f, 0x37));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    drawCheck(painter, Qt::white, 3.0);
    painter.end();
    return QIcon(pixmap);
}

QIcon playingSoundIcon(const QColor& color) {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath speaker;
    speaker.moveTo(3, 12);
    speaker.lineTo(9, 12);
    speaker.lineTo(16, 5);
    speaker.lineTo(16, 27);
    speaker.lineTo(9, 20);
    speaker.lineTo(3, 20);
    speaker.closeSubpath();
    painter.fillPath(speaker, color);
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. Each arc starts at -50° and spans 100°, centred on
    // three o'clock, so both waves open to the right, away from the speaker.
    painter.drawArc(QRectF(12, 10, 10, 12), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(11, 5, 18, 22), -50 * 16, 100 * 16);
    painter.end();
    return QIcon::fromTheme(QStringLiteral("audio-volume-high-symbolic"), QIcon(pixmap));
}

}  // namespace tappino
