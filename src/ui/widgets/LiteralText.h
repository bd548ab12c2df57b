#pragma once

#include <QString>

namespace tappino {

// A text shown as it is on a button, tab or menu item: Qt reads "&" as the mark of a shortcut key, so
// a stored name such as "Rock & Roll" gets it doubled.
QString literalText(QString text);

}  // namespace tappino
