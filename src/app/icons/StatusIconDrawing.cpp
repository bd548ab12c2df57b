/*
 * Builds each status icon as one filled QPainterPath, using boolean operations on rounded
 * rectangles, ovals and outlined strokes in the 18 x 16 y-up canvas, with each piece first passed
 * through fine(). shape() picks a key cap, either an outlined key with the note glyph added or a
 * filled key with the glyph cut out. For some states it then applies an overlay that cuts a
 * clearance gap and adds its badge. svgPathData() flips the result to y-down and writes its
 * elements as SVG path commands.
 */
#include "app/icons/StatusIconDrawing.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QString>
#include <QTransform>

namespace tappino {

namespace {

// Qt's path operations cut curves into a few straight pieces; curves made of many short lines first
// keep them smooth at any size.
QPainterPath fine(const QPainterPath& path) {
    constexpr qreal magnify = 64.0;
    QPainterPath result;
    result.setFillRule(path.fillRule());
    // toSubpathPolygons flattens curves; flattening at 64 times the size and shrinking back leaves
    // many more, shorter segments.
    const QList<QPolygonF> polygons = QTransform::fromScale(magnify, magnify).map(path).toSubpathPolygons();
    for (const QPolygonF& polygon : polygons)
        result.addPolygon(QTransform::fromScale(1.0 / magnify, 1.0 / magnify).map(polygon));
    return result;
}

// Vector strokes end flat and join sharp unless asked otherwise, as the icons were designed.
QPainterPath stroked(const QPainterPath& path, qreal width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return fine(stroker.createStroke(path)).simplified();
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return fine(path);
}

QPainterPath oval(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return fine(path);
}

QPainterPath keyOutline() {
    return rounded(1.2, 1.4, 15.6, 13.2, 3.5);
}

QPainterPath glyph() {
    QPainterPath all;
    for (const QPainterPath& path : StatusIconDrawing::glyphPaths())
        all = all.united(fine(path));
    return all;
}

QPainterPath keyCap() {
    // The 1.4 stroke is centred on the outline, forming a ring 0.7 to either side of it, with the
    // glyph inside.
    return stroked(keyOutline(), 1.4).united(glyph());
}

QPainterPath litKeyCap() {
    const QPainterPath outline = keyOutline();
    // The outline plus its stroke has keyCap's outer edge; subtracting the glyph leaves the note
    // as a hole.
    return outline.united(stroked(outline, 1.4)).subtracted(glyph());
}

QPainterPath pausedSlash(const QPainterPath& under) {
    QPainterPath slash;
    slash.moveTo(2.6, 14.4);
    slash.lineTo(15.4, 1.6);
    // Cutting a 2.6-wide slash and then adding a 1.4-wide one leaves a 0.6 gap on each side
    // between the slash and the key.
    return under.subtracted(stroked(slash, 2.6, Qt::RoundCap)).united(stroked(slash, 1.4, Qt::RoundCap));
}

QPainterPath permissionOverlay(const QPainterPath& under) {
    // Clears a disc of radius 4.6 centred at (14, 4), adds a concentric disc of radius 3.6
    // (leaving a 1.0 gap ring), then cuts a bar above a dot out of it.
    return under.subtracted(oval(9.4, -0.6, 9.2, 9.2))
        .united(oval(10.4, 0.4, 7.2, 7.2))
        .subtracted(rounded(13.45, 3.5, 1.1, 2.9, 0.55))
        .subtracted(oval(13.4, 1.5, 1.2, 1.2));
}

QPainterPath lockOverlay(const QPainterPath& under) {
    const QRectF body(11.0, 0.6, 6.2, 4.6);
    const qreal cx = body.center().x();
    const qreal top = body.bottom();  // y grows upwards: the rectangle's larger y is its top
    const qreal bottom = body.top();

    // Over the top: in this y-up space it is Qt's sweep from 180 through 270 degrees.
    QPainterPath shackle;
    // The legs start 0.2 inside the body so the stroked shackle meets it without a seam; the arc,
    // of radius 1.9 about (cx, top), rises to top + 1.9.
    shackle.moveTo(cx - 1.9, top - 0.2);
    shackle.arcTo(QRectF(cx - 1.9, top - 1.9, 3.8, 3.8), 180.0, 180.0);
    shackle.lineTo(cx + 1.9, top - 0.2);
    shackle = fine(shackle);

    // The clearance is the body grown by 1 on every side plus a circle of radius 3.5 around the
    // shackle; the keyhole dot is centred at (cx, bottom + 2.2).
    return under
        .subtracted(rounded(body.x() - 1.0, body.y() - 1.0, body.width() + 2.0, body.height() + 2.0, 1.8))
        .subtracted(oval(cx - 3.5, top - 3.5, 7.0, 7.0))
        .united(rounded(body.x(), body.y(), body.width(), body.height(), 1.0))
        .united(stroked(shackle, 1.2))
        .subtracted(oval(cx - 0.6, bottom + 1.6, 1.2, 1.2));
}

QString number(qreal value) {
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

std::array<QPainterPath, 3> StatusIconDrawing::glyphPaths() {
    // The rotation acts first, then the move to the head's place.
    QTransform headPlace;
    headPlace.translate(7.0, 5.4);
    headPlace.rotateRadians(0.4);
    // The head is a 4.6 x 3.4 ellipse centred on the origin, tilted 0.4 radians and placed at (7,
    // 5.4); the flag starts at the stem's top right corner.
    QPainterPath head = headPlace.map(oval(-2.3, -1.7, 4.6, 3.4));

    QPainterPath stem;
    stem.addRect(QRectF(8.6, 5.8, 1.1, 6.0));

    QPainterPath flag;
    flag.setFillRule(Qt::WindingFill);
    flag.moveTo(9.7, 11.8);
    flag.cubicTo(9.8, 10.0, 12.8, 10.0, 12.4, 7.9);
    flag.cubicTo(11.8, 8.8, 10.6, 9.3, 9.7, 9.6);
    flag.closeSubpath();
    return {head, stem, flag};
}

QPainterPath StatusIconDrawing::shape(StatusIconState state) {
    switch (state) {
        case StatusIconState::needsPermission:
            return permissionOverlay(keyCap());
        case StatusIconState::paused:
            return pausedSlash(keyCap());
        case StatusIconState::secureInputLeaked:
        case StatusIconState::blockedBySecureInput:
            return lockOverlay(keyCap());
        case StatusIconState::englishLit:
            return litKeyCap();
        case StatusIconState::english:
        case StatusIconState::japanese:
            return keyCap();
    }
    // Reached only for a value outside the listed states.
    return keyCap();
}

QString StatusIconDrawing::svgPathData(const QPainterPath& shape) {
    // y up in 18 x 16 to y down in 18 x 18, one point of margin above and below.
    const QPainterPath path = QTransform(1, 0, 0, -1, 0, 17).map(shape);
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!data.isEmpty())
            data += QLatin1Char(' ');
        if (e.isMoveTo()) {
            data += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isLineTo()) {
            data += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data +=
                QStringLiteral("C%1 %2 %3 %4 %5 %6")
                    .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
        }
    }
    return data;
}

}  // namespace tappino
