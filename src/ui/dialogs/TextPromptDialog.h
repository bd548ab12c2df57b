#pragma once

#include "ui/dialogs/Dialogs.h"

#include <QDialog>

class QLineEdit;

namespace tappino {

// An alert with a one-line text field: the message, the informative text, the field (focused, its
// text selected) and the accept and cancel buttons, accept being the default.
class TextPromptDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit TextPromptDialog(const TextPromptRequest& request);

    QString text() const;
    QLineEdit* field() const { return m_field; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* m_field;
};

}  // namespace tappino
