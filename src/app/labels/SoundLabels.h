#pragma once

#include "core/CustomSound.h"
#include "core/SoundCategory.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

struct SoundSeries;

// How sounds and series are shown (localised through L()). Pure functions.

// The name of a keyed instrument's note ("ハープ D♯4") or chord ("ハープの和音（Enter）"); none when the
// id is no instrument's or the instrument belongs to another category.
std::optional<QString> builtInSoundKeyedNoteDisplayName(std::string_view id, const std::string& name,
                                                        SoundCategory category);
// A catalog sound: the instrument name above, a hand-picked sound's localised name, else the name given.
QString builtInSoundDisplayName(std::string_view id, const std::string& name, SoundCategory category);
// Any sound id: a catalog sound, else a custom sound's own name, else the id itself.
QString soundDisplayName(std::string_view id, const std::vector<CustomSound>& customSounds);
QString soundSeriesDisplayName(const SoundSeries& series);
// What a series does, one text per line: scope, character keys, special keys grouped by sound, bell.
QStringList soundSeriesSummaryLines(const SoundSeries& series);

}  // namespace tappino
