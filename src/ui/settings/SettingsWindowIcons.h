#pragma once

#include "app/model/StatusPart.h"

#include <QColor>
#include <QIcon>

namespace tappino {

// A tab's icon: the desktop theme's picture when it has one, else a drawn one, so none goes missing.
QIcon settingsTabIcon(SettingsTab tab);
// The drawn picture alone, in the given colour.
QIcon drawnSettingsTabIcon(SettingsTab tab, const QColor& color);

}  // namespace tappino
