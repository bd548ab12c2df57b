#pragma once

#include "app/platform/KeyAccessHelp.h"

#include <QString>

class QDialog;
class QWidget;

namespace tappino {

// Linux has no permission prompt for reading the keyboards: this window tells the user the two ways
// to give that access. Modeless, one at a time; shown again, it comes to the front. The prose wraps;
// each rule, path and command sits whole in a read-only field of its own, in a fixed-width font, to be
// selected and copied with the mouse or the keyboard.
class MenuAccessHelp {
  public:
    MenuAccessHelp() = delete;
    // The whole help as one text, in reading order.
    static QString text(const KeyAccessHelp& help);
    static QDialog* makeDialog(const KeyAccessHelp& help, QWidget* parent = nullptr);
    static void show(const KeyAccessHelp& help);
};

}  // namespace tappino
