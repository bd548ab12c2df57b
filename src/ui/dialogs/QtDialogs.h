#pragma once

#include "ui/dialogs/Dialogs.h"

#include <QHash>
#include <QPointer>

#include <vector>

class QDialog;

namespace tappino {

// The dialogs as Qt widgets: message boxes, a small text prompt and file panels, with plain texts.
// A question and a panel are modal; a report (an alert with one button) is shown without blocking. A file
// panel is the desktop's own chooser where the desktop offers one (through its platform theme or the XDG
// desktop portal) and Qt's otherwise, in Japanese either way. Main thread.
class QtDialogs final : public Dialogs {
  public:
    // Loads Qt's Japanese texts for its own panels and buttons, once for the program.
    QtDialogs();
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    int alert(const AlertRequest& request) override;
    std::optional<QString> promptText(const TextPromptRequest& request) override;
    QStringList openPanel(const OpenPanelRequest& request) override;
    std::optional<QString> savePanel(const SavePanelRequest& request) override;
    QStringList chooseApps(const AppChooserRequest& request) override;
    void activateApp() override { m_activateNext = true; }
    void closeForQuit() override;

  private:
    // Shows an alert that needs no answer and returns at once.
    void report(const AlertRequest& request);
    // Runs the dialog modally under its title; false when it was closed for quitting.
    bool run(QDialog& dialog, const QString& title);
    // Where a panel opens: the folder it asks for, else where this panel was last left in this run,
    // else the home folder; never the program's working folder.
    QString startFolder(const QString& panel, const QString& requested) const;

    // The modal dialogs running and the reports on screen, closed at a quit.
    std::vector<QPointer<QDialog>> m_open;
    // The last folder of each panel, by its message.
    QHash<QString, QString> m_lastFolders;
    bool m_closed = false;
    bool m_activateNext = false;
};

}  // namespace tappino
