#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace tappino {

class AppModel;
class Dialogs;

// What the drop zones of the sounds and sets tabs do with dropped files.

// The local files among dropped URLs, in drop order.
QStringList localFilePaths(const QList<QUrl>& urls);
bool isSetFile(const QString& path);
// Runs the import flow for each sound-set file in turn, the next only after the previous ended.
void importSetFiles(QStringList paths, AppModel& model, Dialogs& dialogs);

}  // namespace tappino
