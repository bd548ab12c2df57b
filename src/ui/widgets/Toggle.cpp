#include "ui/widgets/Toggle.h"

#include <QSignalBlocker>

namespace tappino {

Toggle::Toggle(const QString& text, Binding<bool> value, QWidget* parent)
    : QCheckBox(parent), m_value(std::move(value)) {
    // The texts are fixed labels, never names, so no "&" needs doubling; the accessible name is the
    // text as shown.
    setText(text);
    setAccessibleName(text);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_value.get())
            m_value.set(on);
        refresh();
    });
    refresh();
}

void Toggle::refresh() {
    const QSignalBlocker blocker(this);
    setChecked(m_value.get());
}

}  // namespace tappino
