/*
 * Formats the margin bell's character count with no range check: 60 gives "60 文字目".
 */
#include "app/labels/SpecialKeysLabels.h"

#include "app/labels/Localized.h"

#include <QCoreApplication>

namespace tappino {

QString marginBellCountDisplayName(int characters) {
    return L(QT_TRANSLATE_NOOP("Tappino", "%1 文字目")).arg(characters);
}

}  // namespace tappino
