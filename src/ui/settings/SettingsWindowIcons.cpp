/*
 * Draws a 64-pixel picture for each settings tab in one colour. drawnSettingsTabIcon sets the pen
 * once: 4 pixels wide, with round caps and joins. Each helper reads its fill colour back from that
 * pen, so strokes and fills always match. draw picks the picture by tab. settingsTabIcon uses the
 * drawing only when the desktop theme has no usable icon under the table's name, and colours it
 * with the application palette's window text colour.
 */
#include "ui/settings/SettingsWindowIcons.h"

#include "ui/settings/SettingsWindowTabs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <array>
#include <cmath>
#include <numbers>

namespace tappino {

namespace {

// All coordinates in the helpers below are pixels of this square.
constexpr int iconSide = 64;

// Filled with the pen's colour and not stroked. It is a box from x=10 to 20 and a cone out to x=32
// that spans y=13 to 51.
void drawSpeaker(QPainter& p) {
    QPainterPath speaker;
    speaker.moveTo(10, 24);
    speaker.lineTo(20, 24);
    speaker.lineTo(32, 13);
    speaker.lineTo(32, 51);
    speaker.lineTo(20, 40);
    speaker.lineTo(10, 40);
    speaker.closeSubpath();
    p.fillPath(speaker, p.pen().color());
}

// Eight 10×12 teeth, 45° (π/4) apart, each reaching from radius 15 to 27. Each tooth is placed by
// translating to the centre and then rotating about it. The disc of radius 18 overlaps the tooth
// bases by 3 pixels. The winding fill keeps the overlaps filled, and simplified merges everything
// into one outline before a 7-pixel hole is cut out.
void drawGear(QPainter& p) {
    QPainterPath gear;
    const QPointF centre(32, 32);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        QPainterPath tooth;
        tooth.addRect(-5, -27, 10, 12);
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotateRadians(angle);
        gear.addPath(turn.map(tooth));
    }
    gear.addEllipse(centre, 18, 18);
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(centre, 7, 7);
    p.fillPath(gear.simplified().subtracted(hole), p.pen().color());
}

// Leaves the painter's font changed to bold at the given pixel size.
void drawText(QPainter& p, const QRectF& box, const QString& text, int pixelSize) {
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// The stem runs from y=10 down to 47 and overlaps the head, so the two read as one shape. The flag
// is closed by two curves from the top of the stem.
void drawNote(QPainter& p) {
    const QColor color = p.pen().color();
    QPainterPath head;
    head.addEllipse(QPointF(24, 46), 9, 7);
    p.fillPath(head, color);
    p.fillRect(QRectF(30, 10, 4, 37), color);
    QPainterPath flag;
    flag.moveTo(34, 10);
    flag.cubicTo(40, 18, 50, 20, 46, 34);
    flag.cubicTo(46, 26, 40, 22, 34, 22);
    flag.closeSubpath();
    p.fillPath(flag, color);
}

// The outline is stroked with the pen. Then come two rows of six 5-pixel keys at 7.5-pixel steps,
// the last ending at x=53.5 inside the 58-pixel edge, and a space bar below them.
void drawKeyboard(QPainter& p) {
    p.drawRoundedRect(QRectF(6, 16, 52, 32), 5, 5);
    const QColor color = p.pen().color();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 6; ++column)
            p.fillRect(QRectF(11 + column * 7.5, 21 + row * 8, 5, 5), color);
    }
    p.fillRect(QRectF(18, 38, 28, 5), color);
}

void draw(QPainter& p, SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general:
            drawGear(p);
            break;
        case SettingsTab::english:
            p.drawRoundedRect(QRectF(8, 8, 48, 48), 9, 9);
            drawText(p, QRectF(8, 6, 48, 48), QStringLiteral("a"), 34);
            break;
        case SettingsTab::japanese:
            drawText(p, QRectF(0, 2, 64, 60), QStringLiteral("Aa"), 40);
            break;
        case SettingsTab::specialKeys:
            drawText(p, QRectF(0, 0, 64, 64), QStringLiteral("⌘"), 44);
            break;
        case SettingsTab::sounds:
            drawSpeaker(p);
            p.drawArc(QRectF(28, 22, 14, 20), -60 * 16, 120 * 16);
            p.drawArc(QRectF(26, 14, 26, 36), -60 * 16, 120 * 16);
            break;
        case SettingsTab::pitchScale:
            drawNote(p);
            break;
        case SettingsTab::sets:
            p.drawRoundedRect(QRectF(18, 8, 38, 38), 6, 6);
            p.fillRect(QRectF(8, 18, 38, 38), Qt::transparent);
            // Clear mode erases to transparent whatever the fill colour. The erased area is one
            // pixel larger than the front square on each side, so the back square's lines behind
            // it vanish and a gap is left around the front square's outline. SourceOver is
            // restored before that outline is drawn.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillRect(QRectF(7, 17, 40, 40), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawRoundedRect(QRectF(8, 18, 38, 38), 6, 6);
            break;
        case SettingsTab::excludedApps:
            drawSpeaker(p);
            // A slash over the speaker marks the excluded apps tab.
            p.drawLine(QPointF(8, 8), QPointF(56, 56));
            break;
        case SettingsTab::inputSources:
            drawKeyboard(p);
            break;
    }
}

}  // namespace

QIcon drawnSettingsTabIcon(SettingsTab tab, const QColor& color) {
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter, tab);
    painter.end();
    return QIcon(pixmap);
}

QIcon settingsTabIcon(SettingsTab tab) {
    // The theme's icon when it has one (as QIcon::fromTheme with a fallback decides); drawn only when it
    // has none, since drawing costs time at every opening of the window.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(settingsWindowTab(tab).iconName));
    // An icon that is null, or that has no sizes, counts as missing and falls through to the
    // drawing.
    if (!themed.isNull() && !themed.availableSizes().isEmpty())
        return themed;
    // The colour is read once, when the icon is made.
    return drawnSettingsTabIcon(tab, QGuiApplication::palette().color(QPalette::WindowText));
}

}  // namespace tappino
