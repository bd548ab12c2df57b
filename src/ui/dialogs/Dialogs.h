#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace tappino {

// An alert: a message, an informative text and buttons in the order given. The first button is the
// default answer (Return); Escape answers with the button marked as cancel, if any. An alert with two
// or more buttons is a question, modal; one with a single button is a report, which blocks nothing.
struct AlertRequest {
    enum class Style { informational, warning, critical };
    struct Button {
        QString text;
        bool isCancel = false;
        bool isDestructive = false;
    };
    Style style = Style::warning;
    QString message;
    QString informativeText;
    std::vector<Button> buttons;
    QWidget* parent = nullptr;
};

// An alert with a one-line text field, focused with its text selected.
struct TextPromptRequest {
    QString message;
    QString informativeText;
    QString initialText;
    QString acceptText;
    QString cancelText;
    int fieldWidth = 240;
    QWidget* parent = nullptr;
};

// An open panel. Extensions without the dot, compared case-insensitively; empty means every file.
struct OpenPanelRequest {
    QString message;
    QString acceptText;
    QStringList extensions;
    bool allowsFiles = true;
    bool allowsFolders = false;
    bool allowsMultiple = false;
    QString directory;
    QWidget* parent = nullptr;
};

// A save panel suggesting a file name in a folder.
struct SavePanelRequest {
    QString message;
    QString suggestedName;
    QString extension;
    QString directory;
    QWidget* parent = nullptr;
};

// A chooser of installed applications by name and icon, several at a time, with a way to the file
// panel for an application the menus do not show.
struct AppChooserRequest {
    struct App {
        QString name;
        QIcon icon;
        QString path;  // its desktop file
    };
    QString message;
    QList<App> apps;  // in the order shown
    OpenPanelRequest otherPanel;
    QWidget* parent = nullptr;
};

// Every alert and file panel of the program goes through this, so that each flow can be tested with a
// scripted stand-in. Main thread; each call blocks until answered, except a report, which is shown
// and answered with its one button (0) at once. Texts are shown as plain text: names stay literal
// (no markup, no "&" shortcut).
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The index of the chosen button.
    virtual int alert(const AlertRequest& request) = 0;
    // The field's text when accepted; none when cancelled.
    virtual std::optional<QString> promptText(const TextPromptRequest& request) = 0;
    // The chosen absolute paths; empty when cancelled.
    virtual QStringList openPanel(const OpenPanelRequest& request) = 0;
    // The chosen absolute path; none when cancelled.
    virtual std::optional<QString> savePanel(const SavePanelRequest& request) = 0;
    // The chosen applications' desktop files, or what the file panel chose instead; empty when
    // cancelled. Without a chooser of its own, the file panel alone.
    virtual QStringList chooseApps(const AppChooserRequest& request) { return openPanel(request.otherPanel); }
    // Brings the program to the front before a flow's first alert.
    virtual void activateApp() {}
    // The program is quitting: every open dialog closes, and this one and every later one answers at
    // once as Escape would (an alert with its cancel button, else its last one; the other dialogs
    // with nothing), so that a flow waiting on the user ends without doing more.
    virtual void closeForQuit() = 0;
    // The answer an alert gives when closed without a click: its cancel button, else its last one.
    static int cancelAnswer(const AlertRequest& request) {
        for (std::size_t i = 0; i < request.buttons.size(); ++i) {
            if (request.buttons[i].isCancel)
                return static_cast<int>(i);
        }
        return request.buttons.empty() ? 0 : static_cast<int>(request.buttons.size()) - 1;
    }
};

}  // namespace tappino
