#include "ui/widgets/SoundPicker.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/SoundLabels.h"
#include "core/BuiltInSounds.h"
#include "ui/widgets/LabeledRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace tappino {

namespace {

void addHeader(QComboBox* combo, const QString& text) {
    combo->addItem(text);
    auto* items = qobject_cast<QStandardItemModel*>(combo->model());
    QStandardItem* item = items->item(combo->count() - 1);
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

}  // namespace

SoundPicker::SoundPicker(const QString& title, Binding<Selection> selection, bool allowsNone,
                         CustomSounds customSounds, QWidget* parent)
    : QWidget(parent),
      m_selection(std::move(selection)),
      m_allowsNone(allowsNone),
      m_customSounds(std::move(customSounds)),
      m_combo(new QComboBox(this)) {
    QHBoxLayout* layout = makeRowLayout(this, title);
    m_combo->setAccessibleName(title);
    m_combo->setMaxVisibleItems(20);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_combo);
    setAccessibleName(title);
    connect(m_combo, &QComboBox::activated, this, &SoundPicker::choose);
    refresh();
}

Binding<SoundPicker::Selection> SoundPicker::optionalBinding(Binding<std::string> binding) {
    return {[get = binding.get]() -> Selection { return get(); },
            [set = binding.set](const Selection& value) {
                if (value)
                    set(*value);
            }};
}

void SoundPicker::refresh() {
    const std::vector<CustomSound>& customSounds = m_customSounds();
    std::vector<std::pair<std::string, std::string>> shown;
    shown.reserve(customSounds.size());
    for (const CustomSound& sound : customSounds)
        shown.emplace_back(sound.id(), sound.name());
    const QSignalBlocker blocker(m_combo);
    if (!m_built || shown != m_builtFor) {
        rebuildItems(customSounds);
        m_builtFor = std::move(shown);
        m_built = true;
    }
    int index = -1;
    if (const Selection selected = m_selection.get()) {
        const QString id = QString::fromStdString(*selected);
        for (int i = 0; i < m_combo->count() && index < 0; ++i) {
            const QVariant itemID = m_combo->itemData(i, soundRole);
            if (itemID.isValid() && itemID.toString() == id)
                index = i;
        }
    } else if (m_allowsNone) {
        index = m_combo->findData(true, noneRole);
    }
    m_combo->setCurrentIndex(index);
}

void SoundPicker::rebuildItems(const std::vector<CustomSound>& customSounds) {
    m_combo->clear();
    if (m_allowsNone) {
        m_combo->addItem(L("無音"));
        m_combo->setItemData(0, true, noneRole);
        m_combo->insertSeparator(m_combo->count());
    }
    const auto& all = BuiltInSounds::all();
    for (SoundCategory category : soundCategoryAllCases()) {
        addHeader(m_combo, QString::fromStdString(soundCategoryDisplayName(category)));
        for (const BuiltInSound& sound : all) {
            if (sound.category() != category)
                continue;
            m_combo->addItem(
                QString::fromStdString(builtInSoundDisplayName(sound.id(), sound.name(), sound.category())),
                QString::fromStdString(sound.id()));
        }
    }
    if (!customSounds.empty()) {
        addHeader(m_combo, L("自分の音"));
        for (const CustomSound& sound : customSounds)
            m_combo->addItem(QString::fromStdString(sound.name()), QString::fromStdString(sound.id()));
    }
}

void SoundPicker::choose(int index) {
    if (index < 0)
        return;
    if (m_combo->itemData(index, noneRole).toBool()) {
        m_selection.set(std::nullopt);
    } else {
        const QVariant itemID = m_combo->itemData(index, soundRole);
        if (!itemID.isValid())
            return;
        m_selection.set(itemID.toString().toStdString());
    }
    refresh();
}

}  // namespace tappino
