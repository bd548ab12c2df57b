#pragma once

#include "core/InputMode.h"
#include "core/KeyKind.h"
#include "core/Rotation.h"
#include "core/ScaleSettings.h"
#include "core/SettingsEnums.h"
#include "core/SoundCategory.h"

#include <string>

namespace tappino {

class SoundSet;

// How core values are shown: the only place that turns them into texts (UTF-8, localised through
// L()). Pure functions; they need no application object.

// The fixed, localised name of a built-in set, else the set's own name.
std::string soundSetDisplayName(const SoundSet& set);
// "Return", "Delete", "Tab" and "Esc" are shown as they are, never looked up.
std::string specialKeyDisplayName(SpecialKey key);
std::string keyScopeDisplayName(KeyScope scope);
std::string soundCategoryDisplayName(SoundCategory category);
std::string playModeDisplayName(PlayMode mode);
std::string rotationDisplayName(Rotation rotation);
std::string inputModeDisplayName(InputMode mode);
std::string scaleKindDisplayName(ScaleKind kind);
std::string scaleMotionDisplayName(ScaleMotion motion);
// 0 = C; clamped to 0...11: "C ド" ... "B シ".
std::string tonicDisplayName(int tonic);
// "2 オクターブ".
std::string octaveRangeDisplayName(int octaves);
// "+3 半音", "0 半音", "−5 半音" (with U+2212, not a hyphen).
std::string semitoneOffsetDisplayName(int semitones);

}  // namespace tappino
