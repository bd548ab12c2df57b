#pragma once

#include "ui/dialogs/Dialogs.h"

#include <QPointer>

#include <vector>

class QDialog;

namespace tappino {

// The dialogs as Qt widgets: message boxes, a small text prompt and Qt's file dialogs, each modal and
// with plain texts. Main thread.
class QtDialogs final : public Dialogs {
  public:
    int alert(const AlertRequest& request) override;
    std::optional<QString> promptText(const TextPromptRequest& request) override;
    QStringList openPanel(const OpenPanelRequest& request) override;
    std::optional<QString> savePanel(const SavePanelRequest& request) override;
    void activateApp() override { m_activateNext = true; }
    void closeForQuit() override;

    // "A & B" as a button shows it, not as a shortcut.
    static QString buttonText(const QString& text);

  private:
    // Runs the dialog modally; false when it was closed for quitting.
    bool run(QDialog& dialog);

    std::vector<QPointer<QDialog>> m_open;
    bool m_closed = false;
    bool m_activateNext = false;
};

}  // namespace tappino
