#pragma once

#include "app/library/SoundImporter.h"

#include <QStringList>

namespace tappino {

// What an import did, one line each: added, unsupported files, failed files with their reasons,
// shortened sounds; "取り込む音がありませんでした" when there is nothing to say. It lives beside the
// importer rather than in labels, which sit below the library (the export names sets through them).
QStringList soundImportResultLines(const SoundImporter::ImportResult& result);

}  // namespace tappino
