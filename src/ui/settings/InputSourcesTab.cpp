#include "ui/settings/InputSourcesTab.h"

#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tappino {

namespace {

QLabel* plainLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* secondaryLabel(const QString& objectName, QWidget* parent) {
    QLabel* label = plainLabel(objectName, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    result->setAccessibleName(text);
    return result;
}

}  // namespace

InputSourcesTab::InputSourcesTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model) {
    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);
    sections->addWidget(makeCurrentSourceSection());
    sections->addWidget(makeOverridesSection());
    sections->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&m_model, &AppModel::inputSourceChanged, this, &InputSourcesTab::refresh);
    connect(&m_model, &AppModel::overridesChanged, this, &InputSourcesTab::refresh);
    refresh();
}

QWidget* InputSourcesTab::makeCurrentSourceSection() {
    auto* box = new QGroupBox(tr("今の入力ソース"));
    auto* form = new QFormLayout(box);
    m_source = plainLabel(QStringLiteral("sourceValue"), box);
    m_mode = plainLabel(QStringLiteral("modeValue"), box);
    form->addRow(tr("入力ソース"), m_source);
    form->addRow(tr("判定"), m_mode);

    auto* buttons = new QHBoxLayout;
    const struct {
        QString text;
        const char* name;
        std::optional<InputMode> mode;
    } treatAs[] = {{tr("英字として扱う"), "treatAsEnglish", InputMode::english},
                   {tr("日本語として扱う"), "treatAsJapanese", InputMode::japanese},
                   {tr("既定に戻す"), "treatAutomatically", std::nullopt}};
    for (const auto& entry : treatAs) {
        QPushButton* press = button(entry.text, QString::fromLatin1(entry.name), box);
        // The source current at the press, not the one shown when the tab was built.
        connect(press, &QPushButton::clicked, this, [this, mode = entry.mode] {
            const std::string sourceID = m_model.currentInputSourceID();
            m_model.setInputSourceOverride(sourceID, mode);
        });
        buttons->addWidget(press);
    }
    buttons->addStretch();
    form->addRow(buttons);
    return box;
}

QWidget* InputSourcesTab::makeOverridesSection() {
    auto* box = new QGroupBox(tr("個別に登録した入力ソース"));
    m_rows = new QVBoxLayout(box);
    m_empty = secondaryLabel(QStringLiteral("overridesEmpty"), box);
    m_empty->setText(tr("登録はありません。"));
    m_rows->addWidget(m_empty);
    return box;
}

InputSourcesTab::Row& InputSourcesTab::row(std::size_t index) {
    while (m_rowPool.size() <= index) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("overrideRow"));
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        Row row{widget,
                plainLabel(QStringLiteral("overrideID"), widget),
                secondaryLabel(QStringLiteral("overrideMode"), widget),
                button(tr("削除"), QStringLiteral("removeOverride"), widget),
                {}};
        line->addWidget(row.id, 1);
        line->addWidget(row.mode);
        line->addWidget(row.remove);
        const std::size_t at = m_rowPool.size();
        connect(row.remove, &QPushButton::clicked, this, [this, at] {
            const std::string sourceID = m_rowPool[at].sourceID;
            m_model.setInputSourceOverride(sourceID, std::nullopt);
        });
        m_rows->addWidget(widget);
        m_rowPool.push_back(row);
    }
    return m_rowPool[index];
}

void InputSourcesTab::refresh() {
    const QSignalBlocker blocker(this);
    m_source->setText(tr("%1（%2）")
                          .arg(QString::fromStdString(m_model.inputSourceName()),
                               QString::fromStdString(m_model.currentInputSourceID())));
    m_mode->setText(modeName(m_model.mode()));

    const std::vector<OverrideEntry> list = entries(m_model.inputSourceOverrides());
    m_empty->setVisible(list.empty());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Row& shown = row(i);
        shown.sourceID = list[i].id;
        shown.id->setText(QString::fromStdString(list[i].id));
        shown.mode->setText(tr("%1として扱う").arg(modeName(list[i].mode)));
        shown.remove->setAccessibleDescription(shown.id->text());
        shown.widget->setVisible(true);
    }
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
    return mode == InputMode::english ? tr("英字") : tr("日本語");
}

}  // namespace tappino
