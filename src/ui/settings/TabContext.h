#pragma once

namespace tappino {

class AppDirectory;
class AppModel;
class Dialogs;

// What every tab of the settings window is built with. Tabs read the model, write through its setters
// and operations, and ask the user through the dialogs; all of it outlives the window.
struct TabContext {
    AppModel& model;
    Dialogs& dialogs;
    // The installed and running applications, for the excluded-apps tab; none offers no running
    // application and shows every excluded app with the generic icon.
    AppDirectory* appDirectory = nullptr;
};

}  // namespace tappino
