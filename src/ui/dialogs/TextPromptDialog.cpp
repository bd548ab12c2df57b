/*
 * Builds the prompt from a TextPromptRequest: a bold message, the informative text, a fixed-width
 * line edit holding the initial text, and accept and cancel buttons wired to accept and reject.
 * The caller runs the dialog and reads text after an accepted result. Each time it is shown, the
 * field gets the focus with its text selected.
 */
#include "ui/dialogs/TextPromptDialog.h"

#include "ui/widgets/LiteralText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

// Plain text keeps names literal, and the accessible name repeats the text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

}  // namespace

TextPromptDialog::TextPromptDialog(const TextPromptRequest& request)
    : QDialog(request.parent), m_field(new QLineEdit(request.initialText, this)) {
    setAccessibleName(request.message);
    auto* layout = new QVBoxLayout(this);
    QLabel* message = plainLabel(request.message, this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    // The informative label is added even when its text is empty.
    layout->addWidget(plainLabel(request.informativeText, this));

    m_field->setObjectName(QStringLiteral("promptField"));
    m_field->setAccessibleName(request.message);
    // The field keeps the requested width, 240 by default, and does not stretch with the dialog.
    m_field->setFixedWidth(request.fieldWidth);
    layout->addWidget(m_field);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(literalText(request.acceptText), QDialogButtonBox::AcceptRole);
    accept->setAccessibleName(request.acceptText);
    // Return accepts.
    accept->setDefault(true);
    QPushButton* cancel = buttons->addButton(literalText(request.cancelText), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(request.cancelText);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TextPromptDialog::text() const {
    return m_field->text();
}

void TextPromptDialog::showEvent(QShowEvent* event) {
    // The base show runs first; selecting all means typing replaces the initial text.
    QDialog::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

}  // namespace tappino
