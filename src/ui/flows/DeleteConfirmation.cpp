/*
 * Builds a two-button alert, the destructive delete button first and cancel second, and reports
 * whether delete was picked.
 */
#include "ui/flows/DeleteConfirmation.h"

#include "app/labels/Localized.h"
#include "ui/dialogs/Dialogs.h"

namespace tappino {

bool confirmDeletion(Dialogs& dialogs, const QString& message, const QString& informativeText,
                     QWidget* parent) {
    AlertRequest request;
    request.message = message;
    request.informativeText = informativeText;
    request.buttons = {{.text = L("削除"), .isCancel = false, .isDestructive = true},
                       {.text = L("キャンセル"), .isCancel = true, .isDestructive = false}};
    request.parent = parent;
    // The alert returns the index of the chosen button, and index 0 is the delete button.
    return dialogs.alert(request) == 0;
}

}  // namespace tappino
