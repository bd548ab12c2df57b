/*
 * Keeps a combo box of fixed entries in step with an int binding: each item's data is the int it
 * stands for, refresh() selects by that data, and a user's pick writes only when it differs.
 */
#include "ui/widgets/ChoiceBox.h"

#include <QSignalBlocker>

namespace tappino {

ChoiceBox::ChoiceBox(const Entries& entries, Binding<int> value, QWidget* parent)
    : QComboBox(parent), m_value(std::move(value)) {
    for (const auto& [label, stands] : entries)
        addItem(label, stands);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const int chosen = itemData(index).toInt();
        if (chosen != m_value.get())
            m_value.set(chosen);
        // Refreshed after the write, so the box shows what get() returns afterwards.
        refresh();
    });
    refresh();
}

void ChoiceBox::refresh() {
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(m_value.get()));
}

}  // namespace tappino
