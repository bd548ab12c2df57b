#pragma once

#include <QColor>
#include <QIcon>

namespace tappino {

// The small pictures of the sets and sounds tabs: the desktop theme's when it has them, else drawn,
// so none goes missing (offscreen and bare desktops have no theme).
// A plain check mark: the current set; shown this many pixels square.
QIcon currentSetIcon(const QColor& color);
inline constexpr int currentSetMarkSize = 16;
// A check mark in a filled green circle: a series in effect.
QIcon appliedSeriesIcon();
// A speaker with waves: the sound a preview plays now.
QIcon playingSoundIcon(const QColor& color);

}  // namespace tappino
