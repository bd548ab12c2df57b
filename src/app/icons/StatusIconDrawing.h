#pragma once

#include <QColor>
#include <QPainterPath>

#include <array>

class QPainter;

namespace tappino {

// The pieces of the status icons, drawn in an 18 x 16 canvas whose origin is the bottom-left
// corner with y growing upwards (the painter carries that transform). "Clearing" a shape makes
// every pixel it covers fully transparent, cutting into what was drawn before.
class StatusIconDrawing {
  public:
    StatusIconDrawing() = delete;

    // Head, stem and flag of the note.
    static std::array<QPainterPath, 3> glyphPaths();

    static void keyCap(QPainter& painter, const QColor& color);
    static void litKeyCap(QPainter& painter, const QColor& color);
    static void pausedSlash(QPainter& painter, const QColor& color);
    static void permissionOverlay(QPainter& painter, const QColor& color);
    static void lockOverlay(QPainter& painter, const QColor& color);
};

}  // namespace tappino
