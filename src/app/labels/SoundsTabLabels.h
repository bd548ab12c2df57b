#pragma once

#include <QString>

namespace tappino {

// Texts of the sounds tab. Pure functions. A sound's duration is secondsText() (NumberText.h).

// "×1.00".
QString gainFactorText(double gain);

}  // namespace tappino
