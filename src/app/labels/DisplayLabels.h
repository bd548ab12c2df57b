#pragma once

#include "core/InputMode.h"
#include "core/KeyKind.h"
#include "core/Rotation.h"
#include "core/ScaleSettings.h"
#include "core/SettingsEnums.h"
#include "core/SoundCategory.h"

#include <QString>

namespace tappino {

class SoundSet;

// How core values are shown: the only place that turns them into texts (localised through
// L()). Pure functions; they need no application object.

// The fixed, localised name of a built-in set, else the set's own name.
QString soundSetDisplayName(const SoundSet& set);
// "Return", "Delete", "Tab" and "Esc" are shown as they are, never looked up.
QString specialKeyDisplayName(SpecialKey key);
QString keyScopeDisplayName(KeyScope scope);
QString soundCategoryDisplayName(SoundCategory category);
QString playModeDisplayName(PlayMode mode);
QString rotationDisplayName(Rotation rotation);
QString inputModeDisplayName(InputMode mode);
QString scaleKindDisplayName(ScaleKind kind);
QString scaleMotionDisplayName(ScaleMotion motion);
// 0 = C; clamped to 0...11: "C ド" ... "B シ".
QString tonicDisplayName(int tonic);
// "2 オクターブ".
QString octaveRangeDisplayName(int octaves);
// "+3 半音", "0 半音", "−5 半音" (with U+2212, not a hyphen).
QString semitoneOffsetDisplayName(int semitones);

}  // namespace tappino
