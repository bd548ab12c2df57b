#include "ui/settings/SpecialKeysTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/MarginBellSection.h"
#include "ui/settings/SpecialKeyRow.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"

#include <QVBoxLayout>

#include <initializer_list>

namespace tappino {

SpecialKeysTab::SpecialKeysTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The keys typed within text first; the keys that leave or switch input after them.
    const auto addKeys = [&](const QString& header, std::initializer_list<SpecialKey> keys) {
        FormSection* section = page->addSection(header);
        for (SpecialKey key : keys) {
            auto* row = new SpecialKeyRow(m_model, key, section);
            section->addWidget(row);
            m_rows.push_back(row);
        }
    };
    addKeys(L("特別キーの音"), {SpecialKey::returnKey, SpecialKey::delete_, SpecialKey::space});
    addKeys(L("ほかの特別キー"), {SpecialKey::tab, SpecialKey::escape, SpecialKey::eisu, SpecialKey::kana});
    m_marginBell = new MarginBellSection(m_model);
    page->addWidget(m_marginBell);

    connect(&m_model, &AppModel::settingsChanged, this, &SpecialKeysTab::refresh);
    connect(&m_model, &AppModel::customSoundsChanged, this, &SpecialKeysTab::refresh);
}

void SpecialKeysTab::refresh() {
    for (SpecialKeyRow* row : m_rows)
        row->refresh();
    m_marginBell->refresh();
}

}  // namespace tappino
