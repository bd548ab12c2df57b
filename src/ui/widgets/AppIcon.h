#pragma once

#include <QIcon>

namespace tappino {

// The program's icon: the installed one from the icon theme, else the same picture drawn (an "A" key
// with a note), so that windows and alerts show it in a build that was never installed.
QIcon appIcon();

}  // namespace tappino
