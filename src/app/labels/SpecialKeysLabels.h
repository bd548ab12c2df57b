#pragma once

#include <string>

namespace tappino {

// The margin bell's count as the special-keys tab shows it: "60 文字目".
std::string marginBellCountDisplayName(int characters);

}  // namespace tappino
