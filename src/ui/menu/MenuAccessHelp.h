#pragma once

#include "app/platform/KeyAccessHelp.h"

#include <QString>

class QWidget;

namespace tappino {

// Linux has no permission prompt for reading the keyboards: this window tells the user the two ways
// to give that access. Modeless, one at a time; shown again, it comes to the front.
class MenuAccessHelp {
  public:
    MenuAccessHelp() = delete;
    static QString text(const KeyAccessHelp& help);
    static void show(const KeyAccessHelp& help);
};

}  // namespace tappino
