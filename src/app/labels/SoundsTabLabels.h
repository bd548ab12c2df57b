#pragma once

#include <QString>

namespace tappino {

// Texts of the sounds tab. Pure functions.

// "0.2 秒": one decimal with a point in every locale.
QString customSoundDurationText(double seconds);
// "×1.00".
QString gainFactorText(double gain);

}  // namespace tappino
