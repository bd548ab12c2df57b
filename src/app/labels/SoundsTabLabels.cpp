/*
 * Writes a gain with two decimals after a times sign: 1.5 gives "×1.50".
 */
#include "app/labels/SoundsTabLabels.h"

#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"

namespace tappino {

QString gainFactorText(double gain) {
    return L("×%1").arg(fixedText(gain, 2));
}

}  // namespace tappino
