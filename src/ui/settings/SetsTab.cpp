#include "ui/settings/SetsTab.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "core/BuiltInSoundSeries.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/flows/DeleteConfirmation.h"
#include "ui/flows/FileDrops.h"
#include "ui/flows/SetFlows.h"
#include "ui/settings/SeriesRow.h"
#include "ui/settings/SetRow.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

SetsTab::SetsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_dialogs(context.dialogs) {
    FormPage* page = FormPage::filling(this);

    FormSection* sets = page->addSection(L("音のセット"));
    m_setRows = new QVBoxLayout;
    sets->rows()->addLayout(m_setRows);
    auto* drop = new DropZone(L("ここにセットのファイル（.tappinoset）をドロップ"), sets);
    drop->setObjectName(QStringLiteral("setDropZone"));
    sets->addWidget(drop);
    connect(drop, &DropZone::dropped, this, [this](const QList<QUrl>& urls) {
        QStringList archives = localFilePaths(urls);
        // Other files are left alone without a word.
        archives.removeIf([](const QString& path) { return !isSetFile(path); });
        importSetFiles(archives, m_model, m_dialogs);
    });

    FormSection* series = page->addSection(L("音のシリーズ"));
    for (const SoundSeries& entry : BuiltInSoundSeries::all()) {
        auto* row = new SeriesRow(m_model, entry, series);
        series->addWidget(row);
        m_series.push_back(row);
    }
    series->addFooter(L("シリーズは音の割り当てだけを替えます。音量・高さ・気づきの工夫などは今のままです。"))
        ->setObjectName(QStringLiteral("seriesNote"));

    FormSection* actions = page->addSection();
    auto* line = new QWidget(actions);
    auto* buttons = new QHBoxLayout(line);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton* save =
        makeButton(L("今の設定をセットとして保存…"), QStringLiteral("saveCurrentAsSet"), line);
    m_import = makeButton(L("取り込む…"), QStringLiteral("importSet"), line);
    m_importing = new ImportingIndicator(line);
    m_importing->setObjectName(QStringLiteral("importingIndicator"));
    buttons->addWidget(save);
    buttons->addWidget(m_import);
    buttons->addWidget(m_importing);
    buttons->addStretch();
    actions->addWidget(line);
    connect(save, &QPushButton::clicked, this, [this] { runSaveSetDialog(m_model, m_dialogs); });
    connect(m_import, &QPushButton::clicked, this, &SetsTab::importSetWithPanel);

    connect(&m_model.sets(), &SetsPart::changed, this, &SetsTab::refreshSets);
    connect(&m_model.settings(), &SettingsPart::changed, this, &SetsTab::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &SetsTab::refresh);
    connect(&m_model, &AppModel::seriesPreviewChanged, this, &SetsTab::refreshSeries);
    connect(&m_model.imports(), &ImportsPart::changed, this, [this] {
        m_import->setEnabled(!m_model.imports().isImporting());
        m_importing->setVisible(m_model.imports().isImporting());
    });
    refresh();
    m_import->setEnabled(!m_model.imports().isImporting());
    m_importing->setVisible(m_model.imports().isImporting());
}

void SetsTab::refresh() {
    refreshSets();
    refreshSeries();
}

SetRow& SetsTab::row(std::size_t index) {
    while (m_rows.size() <= index) {
        auto* row = new SetRow(m_model);
        row->onExport = [this](const SoundSet& set) { exportSet(set); };
        row->onDelete = [this](const SoundSet& set) { confirmDelete(set); };
        m_setRows->addWidget(row);
        m_rows.push_back(row);
    }
    return *m_rows[index];
}

void SetsTab::refreshSets() {
    const std::vector<SoundSet>& sets = m_model.sets().list();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SetRow& shown = row(i);
        shown.setSet(sets[i]);
        shown.setVisible(true);
    }
    for (std::size_t i = sets.size(); i < m_rows.size(); ++i)
        m_rows[i]->setVisible(false);
}

void SetsTab::refreshSeries() {
    for (SeriesRow* row : m_series)
        row->refresh();
}

QString SetsTab::exportFileName(const SoundSet& set) {
    QString name = soundSetDisplayName(set);
    name.replace(u'/', u'-');
    return name + QStringLiteral(".tappinoset");
}

void SetsTab::exportSet(const SoundSet& set) {
    SavePanelRequest request;
    request.suggestedName = exportFileName(set);
    request.extension = QStringLiteral("tappinoset");
    request.parent = this;
    AppModel& model = m_model;
    Dialogs& dialogs = m_dialogs;
    const QPointer<SetsTab> self(this);
    const std::optional<QString> destination = dialogs.savePanel(request);
    if (!destination || destination->isEmpty())
        return;
    const auto failure = model.imports().exportSet(set.id(), destination->toStdString());
    if (!failure)
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Style::warning;
    alert.message = L("「%1」を書き出せませんでした").arg(soundSetDisplayName(set));
    alert.informativeText = QString::fromStdString(exportFailureDescription(*failure));
    alert.buttons = {{.text = L("OK"), .isCancel = true, .isDestructive = false}};
    alert.parent = self;
    dialogs.alert(alert);
}

void SetsTab::importSetWithPanel() {
    OpenPanelRequest request;
    request.message = L("取り込む音のセット（.tappinoset）を選んでください");
    request.extensions = {QStringLiteral("tappinoset")};
    request.parent = this;
    AppModel& model = m_model;
    Dialogs& dialogs = m_dialogs;
    const QStringList paths = dialogs.openPanel(request);
    if (paths.isEmpty() || paths.front().isEmpty())
        return;
    importSoundSetFile(paths.front(), model, dialogs);
}

void SetsTab::confirmDelete(const SoundSet& set) {
    // The model outlives the tab: a window closed while the alert is up does not undo the answer.
    AppModel& model = m_model;
    if (!confirmDeletion(m_dialogs, L("セット「%1」を削除しますか？").arg(QString::fromStdString(set.name())),
                         L("元には戻せません。"), this))
        return;
    model.sets().remove(set.id());
}

}  // namespace tappino
