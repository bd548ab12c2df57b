/*
 * Paints and shapes the overlay. paintEvent clears the window to transparent and fills only the
 * band along the edges in orange. resizeEvent makes the window's mask that same band, so the
 * middle is no part of the window.
 */
#include "ui/edge/EdgePanel.h"

#include <QPainter>
#include <QRegion>

namespace tappino {

QColor EdgePanel::orange() {
    return QColor(255, 149, 0);
}

EdgePanel::EdgePanel()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void EdgePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode makes the transparent fill replace the old pixels rather than blend over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    // For a rect of 800×600, the inner rect is 788×588 at (6, 6), and the band is what lies
    // between the two.
    const QRegion band =
        QRegion(rect()) - QRegion(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth));
    for (const QRect& r : band)
        painter.fillRect(r, orange());
}

void EdgePanel::resizeEvent(QResizeEvent*) {
    // The mask depends on the size, so it is set again on each resize.
    setMask(QRegion(rect()) - QRegion(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth)));
}

}  // namespace tappino
