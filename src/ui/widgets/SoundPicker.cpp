/*
 * Keeps a combo box showing the sound a binding holds and writes the user's choice back. The combo
 * shows either the list itself or its withNone proxy, so its indexes are list rows, or list rows
 * plus two. refresh and choose convert between the two. refresh never writes the binding. choose
 * writes and then refreshes, so the combo shows what the binding actually holds.
 */
#include "ui/widgets/SoundPicker.h"

#include "ui/widgets/ElidingComboBox.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/SoundListDelegate.h"
#include "ui/widgets/SoundListModel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace tappino {

// These let itemData on the combo, read with the picker's constants, find the list's data.
static_assert(SoundPicker::soundRole == SoundListModel::soundRole);
static_assert(SoundPicker::noneRole == SoundListModel::noneRole);

namespace {

// Rows before the list: "無音" and its separator.
constexpr int noneRows = 2;

}  // namespace

SoundPicker::SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone,
                         SoundListModel& sounds, QWidget* parent)
    : QWidget(parent),
      m_selection(std::move(selection)),
      m_allowsNone(allowsNone),
      m_sounds(sounds),
      m_ownsList(false),
      m_combo(new ElidingComboBox(this)) {
    QHBoxLayout* layout = makeRowLayout(this, title);
    m_combo->setAccessibleName(title);
    m_combo->setMaxVisibleItems(20);
    m_combo->setItemDelegate(new SoundListDelegate(m_combo));
    m_combo->setModel(allowsNone ? m_sounds.withNone() : &m_sounds);
    layout->addWidget(m_combo);
    setAccessibleName(title);
    connect(m_combo, &QComboBox::activated, this, &SoundPicker::choose);
    // A list that changed under the picker (an import, a delete) shows the bound sound again.
    connect(&m_sounds, &QAbstractItemModel::modelReset, this, &SoundPicker::refresh);
    connect(&m_sounds, &QAbstractItemModel::rowsRemoved, this, &SoundPicker::refresh);
    connect(&m_sounds, &QAbstractItemModel::rowsInserted, this, &SoundPicker::refresh);
    refresh();
}

SoundPicker::SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone,
                         CustomSounds customSounds, QWidget* parent)
    : SoundPicker(title, std::move(selection), allowsNone, *new SoundListModel(std::move(customSounds)),
                  parent) {
    m_sounds.setParent(this);
    m_ownsList = true;
}

Binding<SoundPicker::Selection> SoundPicker::optionalBinding(Binding<std::string> binding) {
    // Reading always gives an engaged id. Writing "no sound" is dropped.
    return {[get = binding.get]() -> Selection { return get(); },
            [set = binding.set](const Selection& value) {
                if (value)
                    set(*value);
            }};
}

QComboBox* SoundPicker::comboBox() const {
    return m_combo;
}

void SoundPicker::refresh() {
    // The row signals that reload emits call refresh again. That inner reload finds nothing
    // changed, because the copy is already replaced.
    if (m_ownsList)
        m_sounds.reload();
    int index = -1;
    if (const Selection selected = m_selection.get()) {
        index = m_sounds.rowOf(QString::fromStdString(*selected));
        // rowOf gives a row of the list itself, so 2 is added past "無音" and its separator.
        if (index >= 0 && m_allowsNone)
            index += noneRows;
    } else if (m_allowsNone) {
        // No sound shows "無音" at row 0 when it is offered. Otherwise, like an unknown id, it
        // leaves -1: no visible choice.
        index = 0;
    }
    {
        // Blocked so that setting the index from the binding does not reach the combo's listeners
        // as a change.
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(index);
    }
    m_combo->showWholeText();
}

void SoundPicker::choose(int index) {
    if (index < 0)
        return;
    if (m_combo->itemData(index, noneRole).toBool()) {
        m_selection.set(std::nullopt);
    } else {
        const QVariant itemID = m_combo->itemData(index, soundRole);
        // A row without an id, such as a header or separator, writes nothing.
        if (!itemID.isValid())
            return;
        m_selection.set(itemID.toString().toStdString());
    }
    // This shows what the binding holds now, even when the write was dropped.
    refresh();
}

}  // namespace tappino
