#include "app/icons/StatusIconDrawing.h"

#include <QPainter>
#include <QTransform>

namespace tappino {

namespace {

// Vector strokes end flat and join sharp unless asked otherwise, as the icons were designed.
QPen pen(const QColor& color, qreal width, Qt::PenCapStyle cap = Qt::FlatCap) {
    return QPen(QBrush(color), width, Qt::SolidLine, cap, Qt::MiterJoin);
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath oval(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

QPainterPath keyOutline() {
    return rounded(1.2, 1.4, 15.6, 13.2, 3.5);
}

void clearFill(QPainter& painter, const QPainterPath& path) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

void clearStroke(QPainter& painter, const QPainterPath& path, const QPen& strokePen) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.strokePath(path, strokePen);
    painter.restore();
}

}  // namespace

std::array<QPainterPath, 3> StatusIconDrawing::glyphPaths() {
    // The rotation acts first, then the move to the head's place.
    QTransform headPlace;
    headPlace.translate(7.0, 5.4);
    headPlace.rotateRadians(0.4);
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

void StatusIconDrawing::keyCap(QPainter& painter, const QColor& color) {
    painter.strokePath(keyOutline(), pen(color, 1.4));
    for (const QPainterPath& path : glyphPaths())
        painter.fillPath(path, color);
}

void StatusIconDrawing::litKeyCap(QPainter& painter, const QColor& color) {
    const QPainterPath outline = keyOutline();
    painter.fillPath(outline, color);
    painter.strokePath(outline, pen(color, 1.4));
    for (const QPainterPath& path : glyphPaths())
        clearFill(painter, path);
}

void StatusIconDrawing::pausedSlash(QPainter& painter, const QColor& color) {
    QPainterPath slash;
    slash.moveTo(2.6, 14.4);
    slash.lineTo(15.4, 1.6);
    clearStroke(painter, slash, pen(Qt::black, 2.6, Qt::RoundCap));
    painter.strokePath(slash, pen(color, 1.4, Qt::RoundCap));
}

void StatusIconDrawing::permissionOverlay(QPainter& painter, const QColor& color) {
    clearFill(painter, oval(9.4, -0.6, 9.2, 9.2));
    painter.fillPath(oval(10.4, 0.4, 7.2, 7.2), color);
    clearFill(painter, rounded(13.45, 3.5, 1.1, 2.9, 0.55));
    clearFill(painter, oval(13.4, 1.5, 1.2, 1.2));
}

void StatusIconDrawing::lockOverlay(QPainter& painter, const QColor& color) {
    const QRectF body(11.0, 0.6, 6.2, 4.6);
    const qreal cx = body.center().x();
    const qreal top = body.bottom();  // y grows upwards: the rectangle's larger y is its top
    const qreal bottom = body.top();
    clearFill(painter, rounded(body.x() - 1.0, body.y() - 1.0, body.width() + 2.0, body.height() + 2.0, 1.8));
    clearFill(painter, oval(cx - 3.5, top - 3.5, 7.0, 7.0));
    painter.fillPath(rounded(body.x(), body.y(), body.width(), body.height(), 1.0), color);

    // Over the top: in the painter's y-up space this is Qt's sweep from 180 through 270 degrees.
    QPainterPath shackle;
    shackle.moveTo(cx - 1.9, top - 0.2);
    shackle.arcTo(QRectF(cx - 1.9, top - 1.9, 3.8, 3.8), 180.0, 180.0);
    shackle.lineTo(cx + 1.9, top - 0.2);
    painter.strokePath(shackle, pen(color, 1.2));

    clearFill(painter, oval(cx - 0.6, bottom + 1.6, 1.2, 1.2));
}

}  // namespace tappino
