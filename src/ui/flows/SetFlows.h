#pragma once

#include <QString>

#include <functional>

namespace tappino {

class AppModel;
class Dialogs;

// Asks whether to import one sound-set archive and imports it, each step through the dialogs. Returns
// at once; `done` runs when the flow has ended, its work folder gone, unless the model went away
// first. The dialogs must outlive the flow.
void importSoundSetFile(const QString& path, AppModel& model, Dialogs& dialogs,
                        std::function<void()> done = nullptr);

// Names the current settings and saves them as a set; blocks while the dialog is open.
void runSaveSetDialog(AppModel& model, Dialogs& dialogs);

// Opened song files are refused, once for all of them.
void showSongFilesAlert(Dialogs& dialogs);
void showImportFailedAlert(Dialogs& dialogs, const QString& message, const QString& fileName);

}  // namespace tappino
