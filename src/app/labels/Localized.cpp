#include "app/labels/Localized.h"

#include <QCoreApplication>

namespace tappino {

// One context for the whole program, so that one table serves every screen. Works without an
// application object: then the key itself comes back.
QString L(const char* key) {
    return QCoreApplication::translate("Tappino", key);
}

}  // namespace tappino
