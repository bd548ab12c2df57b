#pragma once

#include <QString>

namespace tappino {

// The texts of the general settings that carry a value, and of the program's own status (localised
// through L()). Durations are secondsText() (NumberText.h).

// "5 打".
QString burstKeyCountDisplayText(int count);
// The note under the update toggle, naming the host the feed is fetched from.
QString updateCheckCaption(const QString& host);
// The red line after a refused change of the login item, with the system's description.
QString loginItemErrorText(const QString& description);
// Why nothing sounds while the player cannot reach the sound output: the menu's status line.
QString soundOutputUnreachableText();
// The tray icon's tooltip: the icon's own text, or the line above while the output cannot be reached.
QString statusToolTip(const QString& iconText, bool soundOutputReachable);

}  // namespace tappino
