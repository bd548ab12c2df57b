#include "ui/settings/SpecialKeysTab.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/MarginBellSection.h"
#include "ui/settings/SpecialKeyRow.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"

#include <QVBoxLayout>

#include <initializer_list>

namespace tappino {

SpecialKeysTab::SpecialKeysTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_bound(new BoundControls(m_model, this)) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The keys typed within text first; the keys that leave or switch input after them.
    const auto addKeys = [&](const QString& header, std::initializer_list<SpecialKey> keys) {
        FormSection* section = page->addSection(header);
        for (SpecialKey key : keys) {
            m_rows.push_back(m_bound->adopt(new SpecialKeyRow(m_model, key, section)));
            section->addWidget(m_rows.back());
        }
    };
    addKeys(L("特別キーの音"), {SpecialKey::returnKey, SpecialKey::delete_, SpecialKey::space});
    addKeys(L("ほかの特別キー"), {SpecialKey::tab, SpecialKey::escape, SpecialKey::eisu, SpecialKey::kana});
    m_marginBell = m_bound->adopt(new MarginBellSection(m_model));
    page->addWidget(m_marginBell);

    connect(&m_model.settings(), &SettingsPart::changed, this, &SpecialKeysTab::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &SpecialKeysTab::refresh);
}

void SpecialKeysTab::refresh() {
    m_bound->refresh();
}

}  // namespace tappino
