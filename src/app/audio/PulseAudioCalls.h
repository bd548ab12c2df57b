#pragma once

#include "app/audio/PulseLibrary.h"

namespace tappino {

// The library the first successful PulseAudioOutput::open() found. It stays loaded, and every call into
// libpulse follows that open, so the output's files reach it through pulse().
const PulseLibrary& pulse();
void usePulse(const PulseLibrary& library);

}  // namespace tappino
