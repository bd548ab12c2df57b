#include "ui/widgets/AppIcon.h"

#include "app/BuildConfig.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

namespace tappino {

namespace {

// The installed SVG's picture on a 128 x 128 grid.
QPixmap drawnAppIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 128.0, size / 128.0);
    const QColor ink(0x2f, 0x3a, 0x4a);
    const QColor note(0xe0, 0x78, 0x3c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(10, 22, 108, 90), 18, 18);
    painter.setBrush(QColor(0xf4, 0xf1, 0xea));
    painter.drawRoundedRect(QRectF(18, 28, 92, 74), 12, 12);
    QFont font;
    font.setPixelSize(52);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(30, 36, 50, 56), Qt::AlignCenter, QStringLiteral("A"));
    QPen stroke(note, 6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(86, 42), QPointF(86, 72));
    QPainterPath flag(QPointF(86, 42));
    flag.quadTo(QPointF(96, 44), QPointF(100, 52));
    painter.drawPath(flag);
    painter.setPen(Qt::NoPen);
    painter.setBrush(note);
    painter.drawEllipse(QPointF(80, 74), 8, 8);
    painter.end();
    return pixmap;
}

}  // namespace

QIcon appIcon() {
    const QString name = QString::fromUtf8(build::appId);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QIcon drawn;
    for (const int size : {16, 24, 32, 48, 64, 128})
        drawn.addPixmap(drawnAppIcon(size));
    return drawn;
}

}  // namespace tappino
