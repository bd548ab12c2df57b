/*
 * Lays out the sound sets tab: a list of sets over SoundSetsModel, with one SetRow editing
 * whichever row is chosen, a drop zone for set files, one SeriesRow per built-in series, and the
 * save and import buttons. Model changes reach the list model first and then the tab's refresh,
 * which re-reads the chosen row into the editor and refreshes the series rows. Export, import and
 * delete each run a dialog and then act through the model.
 */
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
#include "ui/settings/SetsTabList.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/ChoiceList.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tappino {

namespace {

// The sets' list shows this many rows and scrolls the rest.
constexpr int visibleSetRows = 8;

}  // namespace

SetsTab::SetsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_dialogs(context.dialogs) {
    FormPage* page = FormPage::filling(this);

    FormSection* sets = page->addSection(L("音のセット"));
    m_sets = new SoundSetsModel(m_model, this);
    m_list = new ChoiceList(L("音のセット"), visibleSetRows, sets);
    m_list->setObjectName(QStringLiteral("soundSets"));
    m_list->setModel(m_sets);
    m_list->setItemDelegate(new SoundSetDelegate(m_list));
    connect(m_list, &ChoiceList::chosen, this, &SetsTab::showChosen);
    // A set saved or imported is chosen, ready to be renamed.
    connect(m_sets, &QAbstractItemModel::rowsInserted, m_list,
            [this](const QModelIndex&, int first, int) { m_list->choose(first); });
    sets->addWidget(m_list);
    m_editor = new SetRow(m_model, sets);
    m_editor->onExport = [this](const SoundSet& set) { exportSet(set); };
    m_editor->onDelete = [this](const SoundSet& set) { confirmDelete(set); };
    sets->addWidget(m_editor);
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
    // One row per built-in series, kept in m_series so that refreshSeries can reach them all.
    for (const SoundSeries& entry : BuiltInSoundSeries::all()) {
        auto* row = new SeriesRow(m_model, entry, series);
        series->addWidget(row);
        m_series.push_back(row);
    }
    series->addFooter(L("シリーズは音の割り当てだけを替えます。音量・高さ・気づきの工夫などは今のままです。"))
        ->setObjectName(QStringLiteral("seriesNote"));

    // A section with no title, holding the save and import buttons and the importing indicator.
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

    // The list first, so that the tab's refresh sees it current.
    connect(&m_model.sets(), &SetsPart::changed, m_sets, &SoundSetsModel::reload);
    connect(&m_model.settings(), &SettingsPart::changed, m_sets, &SoundSetsModel::reload);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, m_sets, &SoundSetsModel::reload);
    // A sets change refreshes only the list and the editor. Settings and sound changes refresh the
    // series rows too, since their applied state and sound names depend on them.
    connect(&m_model.sets(), &SetsPart::changed, this, &SetsTab::refreshSets);
    connect(&m_model.settings(), &SettingsPart::changed, this, &SetsTab::refresh);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &SetsTab::refresh);
    connect(&m_model, &AppModel::seriesPreviewChanged, this, &SetsTab::refreshSeries);
    // Import is disabled and the indicator shown while an import runs. The same two lines below
    // set the initial state, since this handler fires only on a change.
    connect(&m_model.imports(), &ImportsPart::changed, this, [this] {
        m_import->setEnabled(!m_model.imports().isImporting());
        m_importing->setVisible(m_model.imports().isImporting());
    });
    // The current set is the one chosen first.
    int current = 0;
    // If no set is active, row 0 is chosen; if several are, the last one in the list wins.
    for (const SoundSet& set : m_model.sets().list()) {
        if (m_model.sets().isActive(set.id()))
            current = m_sets->rowOf(set.id());
    }
    m_list->choose(current);
    refresh();
    m_import->setEnabled(!m_model.imports().isImporting());
    m_importing->setVisible(m_model.imports().isImporting());
}

void SetsTab::refresh() {
    refreshSets();
    refreshSeries();
}

void SetsTab::refreshSets() {
    m_list->followRows();
    showChosen();
}

QListView* SetsTab::setsList() const {
    return m_list;
}

void SetsTab::showChosen() {
    // When setAt gives no set for the current row, the editor is hidden rather than left showing
    // the previous set.
    const SoundSet* set = m_sets->setAt(m_list->currentIndex().row());
    if (set)
        m_editor->setSet(*set);
    m_editor->setVisible(set != nullptr);
}

void SetsTab::refreshSeries() {
    for (SeriesRow* row : m_series)
        row->refresh();
}

QString SetsTab::exportFileName(const SoundSet& set) {
    // Slashes would split the name into folders, so each becomes a dash: "A/B" gives
    // "A-B.tappinoset".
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
    // The model, the dialogs and a guarded pointer are taken before the panel runs, and only these
    // are used after it returns. The alert's parent becomes null if the tab was destroyed
    // meanwhile.
    const QPointer<SetsTab> self(this);
    const std::optional<QString> destination = dialogs.savePanel(request);
    // A cancelled panel or an empty path exports nothing.
    if (!destination || destination->isEmpty())
        return;
    const auto failure = model.imports().exportSet(set.id(), destination->toStdString());
    // No failure value means the export succeeded, and nothing is shown.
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
    // Only the first chosen path is imported; no path, or an empty first path, does nothing.
    if (paths.isEmpty() || paths.front().isEmpty())
        return;
    importSoundSetFile(paths.front(), model, dialogs);
}

void SetsTab::confirmDelete(const SoundSet& set) {
    // The model outlives the tab: a window closed while the alert is up does not undo the answer.
    AppModel& model = m_model;
    // The question names the set by its stored name, while the export alert uses its display name.
    if (!confirmDeletion(m_dialogs, L("セット「%1」を削除しますか？").arg(QString::fromStdString(set.name())),
                         L("元には戻せません。"), this))
        return;
    // Removal goes by id through the model; the tab changes nothing itself.
    model.sets().remove(set.id());
}

}  // namespace tappino
