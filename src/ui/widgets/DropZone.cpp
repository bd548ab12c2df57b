/*
 * Draws a rounded dashed drop target and turns drags that carry URLs into a dropped signal;
 * setTargeted tracks whether such a drag hovers, repainting and signalling only when that state
 * flips, and paintEvent tints the zone and colours its outline from that state.
 */
#include "ui/widgets/DropZone.h"

#include "ui/widgets/TextStyles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tappino {

DropZone::DropZone(const QString& text, QWidget* parent)
    : QWidget(parent), m_label(makeLabel(text, {TextStyle::secondary}, this)) {
    setAcceptDrops(true);
    setMinimumHeight(44);
    setAccessibleName(text);
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without URLs is left unaccepted, so no drop follows for it and the zone stays
    // unhighlighted.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    setTargeted(false);
}

void DropZone::dropEvent(QDropEvent* event) {
    // Cleared before the check, so the highlight goes even for a drop that is then ignored.
    setTargeted(false);
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    emit dropped(event->mimeData()->urls());
}

void DropZone::setTargeted(bool targeted) {
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
    emit targetedChanged(targeted);
}

void DropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Inset by half a pixel so the one-pixel pen falls on whole pixels and is not clipped at the
    // widget's edges.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_targeted) {
        QColor fill = accent;
        // A hovering drag tints the inside with the accent at 20% opacity.
        fill.setAlphaF(0.2f);
        painter.fillPath(outline, fill);
    }
    QColor line = m_targeted ? accent : palette().color(QPalette::PlaceholderText);
    // At rest the line takes the placeholder colour at half opacity; while targeted it takes the
    // full accent.
    if (!m_targeted)
        line.setAlphaF(0.5f);
    QPen pen(line, 1);
    pen.setDashPattern({5, 5});
    painter.setPen(pen);
    painter.drawPath(outline);
}

}  // namespace tappino
