#pragma once

#include <QString>

namespace tappino {

// The localisation hook: the Japanese text is the key; without a table entry it is shown as written.
// Format keys take Qt's %1, %2 where a value is inserted. Never pass stored or system-provided names
// (set, sound, app and input-source names) or the key names "Return", "Delete", "Tab", "Esc".
QString L(const char* key);

}  // namespace tappino
