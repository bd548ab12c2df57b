#pragma once

#include <QString>

namespace tappino {

// The margin bell's count as the special-keys tab shows it: "60 文字目".
QString marginBellCountDisplayName(int characters);

}  // namespace tappino
