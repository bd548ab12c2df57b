#pragma once

#include <QString>

#include <string>

namespace tappino {

// The localisation hook: the Japanese text is the key; without a table entry it is shown as written.
// Format keys take Qt's %1, %2 where a value is inserted. Never pass stored or system-provided names
// (set, sound, app and input-source names) or the key names "Return", "Delete", "Tab", "Esc".
QString L(const char* key);
// The same, as UTF-8 for callers that work in std::string.
std::string localized(const char* key);

}  // namespace tappino
