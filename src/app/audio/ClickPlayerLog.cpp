/*
 * Defines the player's log category, "ClickPlayer", which the header declares for the player's
 * files.
 */
#include "app/audio/ClickPlayerLog.h"

namespace tappino {

Q_LOGGING_CATEGORY(clickPlayerLog, "ClickPlayer")

}  // namespace tappino
