/*
 * Edits the ordered list of variant ids behind one binding, plus the rotation, and keeps the
 * widgets in step with the model. Writes happen only in add, remove and the rotation box's
 * activated handler, each through the Bindings; add and remove then call refresh to redraw.
 * refresh reads everything back: it may reset the candidate when the custom sound ids change,
 * resizes the rows to the variants, and updates the picker, the add button and the rotation box.
 * The candidate lives only in this widget, and the picker reads and writes it through a binding to
 * m_candidate.
 */
#include "ui/widgets/VariantsEditor.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/SoundLabels.h"
#include "core/BuiltInSounds.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/SoundPicker.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

// The default candidate is the first built-in sound in BuiltInSounds' order, or an empty id when
// there is none.
std::string firstBuiltInSound() {
    const auto& all = BuiltInSounds::all();
    return all.empty() ? std::string() : all.front().id();
}

std::vector<std::string> customIDs(const std::vector<CustomSound>& sounds) {
    std::vector<std::string> ids;
    ids.reserve(sounds.size());
    for (const CustomSound& sound : sounds)
        ids.push_back(sound.id());
    return ids;
}

}  // namespace

// Seeding m_seenCustomIDs with the current ids means the refresh at the end keeps the first
// built-in candidate; only a later change in the custom sounds can reset it.
VariantsEditor::VariantsEditor(Bindings bindings, QWidget* parent)
    : QGroupBox(L("入れ替える音"), parent),
      m_bindings(std::move(bindings)),
      m_candidate(firstBuiltInSound()),
      m_seenCustomIDs(customIDs(m_bindings.customSounds())),
      m_rows(new QVBoxLayout),
      m_add(new QPushButton(L("追加"), this)),
      m_rotation(new QComboBox(this)) {
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rows);

    // The picker sees the candidate as its value and writes back through setCandidate, which also
    // enables or disables 追加; nothing of this reaches the model.
    auto candidate = SoundPicker::optionalBinding(
        {[this] { return m_candidate; }, [this](const std::string& id) { setCandidate(id); }});
    m_picker = m_bindings.soundList
                   ? new SoundPicker(L("追加する音"), candidate, false, *m_bindings.soundList, this)
                   : new SoundPicker(L("追加する音"), candidate, false, m_bindings.customSounds, this);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_picker, 1);
    m_add->setAccessibleName(m_add->text());
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    connect(m_add, &QPushButton::clicked, this, &VariantsEditor::add);

    // Each item carries its Rotation as int data, so lookups go through findData and not the item
    // order.
    for (Rotation rotation : rotationAllCases())
        m_rotation->addItem(rotationDisplayName(rotation), static_cast<int>(rotation));
    m_rotationRow = new LabeledRow(L("入れ替え方"), m_rotation, this);
    layout->addWidget(m_rotationRow);
    // activated is emitted only on a user's choice, not on setCurrentIndex, so refresh never
    // writes here; picking the value already stored writes nothing.
    connect(m_rotation, &QComboBox::activated, this, [this](int index) {
        const auto rotation = static_cast<Rotation>(m_rotation->itemData(index).toInt());
        if (rotation != m_bindings.rotation.get())
            m_bindings.rotation.set(rotation);
    });
    refresh();
}

bool VariantsEditor::isKnownSound(const std::string& id, const std::vector<CustomSound>& customSounds) {
    return BuiltInSounds::soundForID(id) != nullptr ||
           std::any_of(customSounds.begin(), customSounds.end(),
                       [&](const CustomSound& sound) { return sound.id() == id; });
}

// All three must hold: the id names a built-in or custom sound, it is not already a variant, and
// it is not the main sound. With no main sound only the first two count.
bool VariantsEditor::canAdd(const std::string& candidate, const std::vector<std::string>& variants,
                            const std::optional<std::string>& mainSound,
                            const std::vector<CustomSound>& customSounds) {
    return isKnownSound(candidate, customSounds) &&
           std::find(variants.begin(), variants.end(), candidate) == variants.end() &&
           (!mainSound || *mainSound != candidate);
}

bool VariantsEditor::canAdd() const {
    return canAdd(m_candidate, m_bindings.variants.get(), m_bindings.mainSound(), m_bindings.customSounds());
}

// Checked again here, so a direct call never appends a duplicate, an unknown id or the main sound.
void VariantsEditor::add() {
    if (!canAdd())
        return;
    std::vector<std::string> variants = m_bindings.variants.get();
    variants.push_back(m_candidate);
    m_bindings.variants.set(variants);
    refresh();
}

// Out-of-range positions are ignored. Removing position 1 of [a, b, c] writes [a, c]; refresh then
// drops the last row and renames row 1 to c.
void VariantsEditor::remove(int position) {
    std::vector<std::string> variants = m_bindings.variants.get();
    if (position < 0 || static_cast<std::size_t>(position) >= variants.size())
        return;
    variants.erase(variants.begin() + position);
    m_bindings.variants.set(variants);
    refresh();
}

void VariantsEditor::setCandidate(std::string id) {
    m_candidate = std::move(id);
    m_add->setEnabled(canAdd());
}

void VariantsEditor::resetCandidateIfUnknown() {
    if (!isKnownSound(m_candidate, m_bindings.customSounds()))
        m_candidate = firstBuiltInSound();
}

// The candidate is checked only when the custom ids changed, as after an own sound is deleted, so
// a user's choice stays put across ordinary refreshes.
void VariantsEditor::refresh() {
    std::vector<std::string> ids = customIDs(m_bindings.customSounds());
    if (ids != m_seenCustomIDs) {
        m_seenCustomIDs = std::move(ids);
        resetCandidateIfUnknown();
    }
    const std::vector<std::string> variants = m_bindings.variants.get();
    refreshRows(variants);
    m_picker->refresh();
    m_add->setEnabled(canAdd());
    m_rotationRow->setVisible(!variants.empty());
    // Blocked so that showing the model's rotation emits none of the box's change signals.
    const QSignalBlocker blocker(m_rotation);
    m_rotation->setCurrentIndex(m_rotation->findData(static_cast<int>(m_bindings.rotation.get())));
}

// Rows are kept and renamed; only the surplus is added or removed.
void VariantsEditor::refreshRows(const std::vector<std::string>& variants) {
    const auto& customSounds = m_bindings.customSounds();
    while (static_cast<std::size_t>(m_rows->count()) > variants.size()) {
        // Later: the row's own "削除" may be the one whose click is running now.
        QLayoutItem* item = m_rows->takeAt(m_rows->count() - 1);
        // Hidden now so it leaves the screen at once, though it is deleted only when control
        // returns to the event loop.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // A new row gets only its index; its name is filled in by the loop below.
    while (static_cast<std::size_t>(m_rows->count()) < variants.size()) {
        const int position = m_rows->count();
        auto* remove = new QPushButton(L("削除"));
        remove->setAccessibleName(remove->text());
        remove->setObjectName(QStringLiteral("removeVariant%1").arg(position));
        // The index is captured, not a name, so after a removal the same button removes whatever
        // variant now sits in its row.
        connect(remove, &QPushButton::clicked, this, [this, position] { this->remove(position); });
        m_rows->addWidget(new LabeledRow(QString(), remove, this));
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        auto* row = static_cast<LabeledRow*>(m_rows->itemAt(static_cast<int>(i))->widget());
        const QString name = soundDisplayName(variants[i], customSounds);
        // A long own-sound name is cut with "…" so the row stays inside the window; the whole name is
        // the tooltip and what a screen reader reads.
        QLabel* title = row->titleLabel();
        title->setTextFormat(Qt::PlainText);
        const QFontMetrics metrics(title->font());
        title->setText(
            metrics.elidedText(name, Qt::ElideRight, metrics.averageCharWidth() * variantNameChars));
        title->setToolTip(literalToolTip(name));
        title->setAccessibleDescription(name);
        title->setAccessibleName(name);
        row->setAccessibleName(name);
    }
}

}  // namespace tappino
