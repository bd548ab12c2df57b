#pragma once

#include "core/StatusIconState.h"

#include <QPainterPath>

#include <array>

namespace tappino {

// The shapes of the status icons in an 18 x 16 canvas whose origin is the bottom-left corner with
// y growing upwards. Each state is one filled outline in one colour: strokes are outlined and the
// cut-outs subtracted here, so that the drawn pictures and the themed SVG icons are the same shape.
class StatusIconDrawing {
  public:
    StatusIconDrawing() = delete;

    // Head, stem and flag of the note.
    static std::array<QPainterPath, 3> glyphPaths();

    // The whole icon of a state, ready to be filled (y up).
    static QPainterPath shape(StatusIconState state);

    // The shape as SVG path data in a square canvas of 18 x 18 with y growing downwards, the icon
    // centred vertically.
    static QString svgPathData(const QPainterPath& shape);
};

}  // namespace tappino
