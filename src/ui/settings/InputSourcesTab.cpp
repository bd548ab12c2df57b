/*
 * Shows the current input source and its judged mode, three buttons that register a mode for
 * whichever source is current at the press, and the list of registered sources, each with a remove
 * button. All text comes from the apps part and is redrawn by refresh, which runs after
 * construction and on every input-source or override change. Override rows come from a pool that
 * row() grows on demand and never shrinks; refresh fills the first rows and hides the rest, so a
 * remove button is never destroyed during its own click. entries merges the English and Japanese
 * sets into one list ordered by identifier.
 */
#include "ui/settings/InputSourcesTab.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    // The accessible name repeats the visible text.
    result->setAccessibleName(text);
    return result;
}

}  // namespace

InputSourcesTab::InputSourcesTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The current-source section is added first, so it stays above the list of registered sources.
    makeCurrentSourceSection(page->addSection(L("今の入力ソース")));
    makeOverridesSection(page->addSection(L("個別に登録した入力ソース")));

    connect(&m_model.apps(), &AppsPart::inputSourceChanged, this, &InputSourcesTab::refresh);
    connect(&m_model.apps(), &AppsPart::overridesChanged, this, &InputSourcesTab::refresh);
    refresh();
}

void InputSourcesTab::makeCurrentSourceSection(FormSection* section) {
    m_source = section->addRow(L("入力ソース"))->addValueText();
    m_source->setObjectName(QStringLiteral("sourceValue"));
    m_mode = section->addRow(L("判定"))->addValueText();
    m_mode->setObjectName(QStringLiteral("modeValue"));

    auto* buttons = new QWidget(section);
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    const struct {
        QString text;
        const char* name;
        std::optional<InputMode> mode;
    } treatAs[] = {{L("英字として扱う"), "treatAsEnglish", InputMode::english},
                   {L("日本語として扱う"), "treatAsJapanese", InputMode::japanese},
                   {L("既定に戻す"), "treatAutomatically", std::nullopt}};
    for (const auto& entry : treatAs) {
        QPushButton* press = button(entry.text, QString::fromLatin1(entry.name), buttons);
        // The source current at the press, not the one shown when the tab was built.
        connect(press, &QPushButton::clicked, this, [this, mode = entry.mode] {
            const std::string sourceID = m_model.apps().currentInputSourceID();
            m_model.apps().setOverride(sourceID, mode);
        });
        line->addWidget(press);
    }
    line->addStretch();
    section->addWidget(buttons);
}

void InputSourcesTab::makeOverridesSection(FormSection* section) {
    m_overrides = section;
    // The placeholder is added before any row, so override rows always follow it in the section.
    m_empty = makeLabel(L("登録はありません。"), {TextStyle::secondary}, section);
    m_empty->setObjectName(QStringLiteral("overridesEmpty"));
    section->addWidget(m_empty);
}

InputSourcesTab::Row& InputSourcesTab::row(std::size_t index) {
    // Grows the pool until the index exists; with two rows, asking for index 4 creates rows 2, 3
    // and 4. Each new widget goes to the end of the section, so pool order is display order.
    while (m_rowPool.size() <= index) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("overrideRow"));
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        Row row{widget,
                makeLabel({}, {}, widget),
                makeLabel({}, {TextStyle::secondary}, widget),
                button(L("削除"), QStringLiteral("removeOverride"), widget),
                {}};
        row.id->setObjectName(QStringLiteral("overrideID"));
        row.mode->setObjectName(QStringLiteral("overrideMode"));
        row.mode->setWordWrap(false);
        // A long identifier wraps or is cut at the edge; it never pushes the button out of sight.
        row.id->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(row.id, 1);
        line->addWidget(row.mode);
        line->addWidget(row.remove);
        const std::size_t at = m_rowPool.size();
        // The handler captures the pool index, not a reference: push_back may move the rows, and
        // the id must be the one refresh stored last, read at the click.
        connect(row.remove, &QPushButton::clicked, this, [this, at] {
            const std::string sourceID = m_rowPool[at].sourceID;
            m_model.apps().setOverride(sourceID, std::nullopt);
        });
        m_overrides->addWidget(widget);
        m_rowPool.push_back(row);
    }
    return m_rowPool[index];
}

void InputSourcesTab::refresh() {
    // Blocks only this tab's own signals while the labels and rows are rewritten.
    const QSignalBlocker blocker(this);
    // Shows the source's name followed by its id in parentheses.
    m_source->setText(L("%1（%2）")
                          .arg(QString::fromStdString(m_model.apps().inputSourceName()),
                               QString::fromStdString(m_model.apps().currentInputSourceID())));
    m_mode->setText(modeName(m_model.apps().mode()));

    // Example: English {"b"} and Japanese {"a", "b"} give a Japanese, b English, b Japanese.
    const std::vector<OverrideEntry> list = entries(m_model.apps().overrides());
    m_empty->setVisible(list.empty());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Row& shown = row(i);
        // The id is stored in the row so its remove button removes whatever source the row shows
        // now.
        shown.sourceID = list[i].id;
        shown.id->setText(QString::fromStdString(list[i].id));
        shown.mode->setText(L("%1として扱う").arg(modeName(list[i].mode)));
        // Gives each remove button the id it removes, since their names are all the same.
        shown.remove->setAccessibleDescription(shown.id->text());
        shown.widget->setVisible(true);
    }
    // Rows beyond the list are hidden, not deleted, and are filled again when the list grows.
    for (std::size_t i = list.size(); i < m_rowPool.size(); ++i)
        m_rowPool[i].widget->setVisible(false);
}

std::vector<InputSourcesTab::OverrideEntry> InputSourcesTab::entries(const InputSourceOverrides& overrides) {
    std::vector<OverrideEntry> list;
    for (const std::string& id : overrides.english)
        list.push_back({id, InputMode::english});
    for (const std::string& id : overrides.japanese)
        list.push_back({id, InputMode::japanese});
    // UTF-8 bytes compare in code-point order.
    std::stable_sort(list.begin(), list.end(),
                     [](const OverrideEntry& a, const OverrideEntry& b) { return a.id < b.id; });
    return list;
}

QString InputSourcesTab::modeName(InputMode mode) {
    return inputModeDisplayName(mode);
}

}  // namespace tappino
