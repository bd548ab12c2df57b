#pragma once

#include <QLoggingCategory>

namespace tappino {

// The player's log: category "ClickPlayer", its lines at the critical (error) level.
Q_DECLARE_LOGGING_CATEGORY(clickPlayerLog)

}  // namespace tappino
