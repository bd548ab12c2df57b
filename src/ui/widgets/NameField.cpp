#include "ui/widgets/NameField.h"

#include "app/labels/Localized.h"
#include "ui/widgets/LiteralText.h"

#include <QFocusEvent>
#include <QPointer>
#include <QSignalBlocker>

namespace tappino {

NameField::NameField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(L("名前"));
    setAccessibleName(placeholderText());
    // Not editingFinished: it fires again on the focus loss after a Return.
    connect(this, &QLineEdit::returnPressed, this, &NameField::commit);
}

void NameField::showName(const QString& name, bool force) {
    if (!force && name == m_stored && !m_stored.isNull())
        return;
    m_stored = name;
    const QSignalBlocker blocker(this);
    setText(name);
    showStart();
}

void NameField::showStart() {
    setToolTip(literalToolTip(m_stored));
    setAccessibleDescription(m_stored);
    // A long name shows its start, not its end.
    setCursorPosition(0);
}

void NameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu of the field takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (text() != m_stored)
        commit();
    else
        showStart();
}

void NameField::commit() {
    const QPointer<NameField> self(this);
    if (onCommit)
        onCommit(text());
    if (!self)
        return;
    const QSignalBlocker blocker(this);
    setText(m_stored);
    showStart();
}

}  // namespace tappino
