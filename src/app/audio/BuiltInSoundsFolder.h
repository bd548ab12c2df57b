#pragma once

#include <string>

namespace tappino {

// Where the built-in takes live: share/tappino/sounds beside the installed executable, otherwise the
// build tree's generated folder (running from the build tree or from tests).
std::string builtInSoundsFolder();

}  // namespace tappino
