#pragma once

#include <QString>

class QWidget;

namespace tappino {

class Dialogs;

// The delete confirmation of the sounds and sets tabs: true when "削除" was chosen.
bool confirmDeletion(Dialogs& dialogs, const QString& message, const QString& informativeText,
                     QWidget* parent);

}  // namespace tappino
