#pragma once

#include "app/library/SoundImporter.h"

#include <QString>
#include <QStringList>

namespace tappino {

// Texts of the sounds tab. Pure functions.

// "0.2 秒": one decimal with a point in every locale.
QString customSoundDurationText(double seconds);
// "×1.00".
QString gainFactorText(double gain);
// What an import did, one line each: added, unsupported files, failed files with their reasons,
// shortened sounds; "取り込む音がありませんでした" when there is nothing to say.
QStringList soundImportResultLines(const SoundImporter::ImportResult& result);

}  // namespace tappino
