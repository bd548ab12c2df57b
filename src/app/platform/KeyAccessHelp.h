#pragma once

#include <QString>

namespace tappino {

// The two ways to let the program read the keyboards, as commands the user can copy.
struct KeyAccessHelp {
    QString udevRulePath;
    QString udevRule;
    QString udevReload;
    QString groupCommand;
};

}  // namespace tappino
