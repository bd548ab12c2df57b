#pragma once

namespace tappino {

class AppModel;
class Dialogs;

// What every tab of the settings window is built with. Tabs read the model, write through its setters
// and operations, and ask the user through the dialogs; all of it outlives the window.
struct TabContext {
    AppModel& model;
    Dialogs& dialogs;
};

}  // namespace tappino
