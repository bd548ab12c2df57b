/*
 * Builds the Sounds tab as one form page with two sections. The first is a collapsible list of
 * every built-in sound, each with a preview button. The second holds the user's own sounds: a
 * list, an editor row for the chosen sound, a drop zone, an add button and the lines of the last
 * import report. When the own sounds part changes, the list model reloads first and then the hint,
 * list and editor are refreshed; when the imports part changes, the add button and the busy
 * indicator are updated. Imports run through the model with a callback guarded by QPointer, so a
 * result that arrives after the tab is gone is not shown.
 */
#include "ui/settings/SoundsTab.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/SoundLabels.h"
#include "app/labels/SoundsTabLabels.h"
#include "app/library/SoundImportReport.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "core/BuiltInSounds.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/flows/DeleteConfirmation.h"
#include "ui/flows/FileDrops.h"
#include "ui/settings/CustomSoundRow.h"
#include "ui/settings/SoundsTabList.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/ChoiceList.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/TextStyles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

// The volume every built-in preview plays at.
constexpr double previewVolume = 0.6;
// The own sounds' list shows this many rows and scrolls the rest.
constexpr int visibleOwnRows = 6;

}  // namespace

SoundsTab::SoundsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_dialogs(context.dialogs) {
    // The page is kept so that showResults can scroll it later.
    m_page = FormPage::filling(this);
    m_page->addWidget(makeBuiltInSection());
    FormSection* custom = m_page->addSection(L("自分の音"));
    makeCustomSection(custom);

    // The list first, so that the tab's refresh sees it current.
    connect(&m_model.sounds(), &OwnSoundsPart::changed, m_ownSounds, &OwnSoundsModel::reload);
    connect(&m_model.sounds(), &OwnSoundsPart::changed, this, &SoundsTab::refreshCustomSounds);
    connect(&m_model.imports(), &ImportsPart::changed, this, &SoundsTab::refreshImporting);
    // Sets the initial state, since no change signal has fired yet.
    refresh();
}

FormSection* SoundsTab::makeBuiltInSection() {
    m_builtInSection = new FormSection;
    m_builtInToggle = new QToolButton(m_builtInSection);
    m_builtInToggle->setObjectName(QStringLiteral("builtInToggle"));
    m_builtInToggle->setText(L("内蔵の音"));
    m_builtInToggle->setAccessibleName(m_builtInToggle->text());
    m_builtInToggle->setCheckable(true);
    m_builtInToggle->setAutoRaise(true);
    m_builtInToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The right arrow shows the collapsed state; showBuiltIn switches it to a down arrow.
    m_builtInToggle->setArrowType(Qt::RightArrow);
    applyTextStyle(m_builtInToggle, TextStyle::headline);
    // Toggled, not clicked: assistive technologies switch it without a click.
    connect(m_builtInToggle, &QToolButton::toggled, this, &SoundsTab::showBuiltIn);
    m_builtInSection->addWidget(m_builtInToggle);
    return m_builtInSection;
}

void SoundsTab::showBuiltIn(bool shown) {
    m_builtInToggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    // The list is built on the first expand only; later collapses just hide it.
    if (shown && !m_builtInList) {
        m_builtInList = makeBuiltInList();
        m_builtInSection->addWidget(m_builtInList);
    }
    if (m_builtInList)
        m_builtInList->setVisible(shown);
}

// 231 rows: one grid of plain labels and buttons, without a widget per row, so the list opens quickly.
QWidget* SoundsTab::makeBuiltInList() {
    // Names go in column 0, and stretching column 1 pushes the buttons to the right in column 2.
    // Category titles span all three columns.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("builtInList"));
    auto* grid = new QGridLayout(list);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(2);
    int line = 0;
    const std::vector<BuiltInSound>& sounds = BuiltInSounds::all();
    // For each category the whole sound list is scanned, so rows follow the category order and
    // then the list's order. A sound whose category is not among the cases is never shown.
    for (SoundCategory category : soundCategoryAllCases()) {
        QLabel* title =
            makeLabel(soundCategoryDisplayName(category), {TextStyle::caption, TextStyle::secondary}, list);
        title->setObjectName(QStringLiteral("categoryTitle"));
        grid->addWidget(title, line++, 0, 1, 3);
        for (const BuiltInSound& sound : sounds) {
            if (sound.category() != category)
                continue;
            const QString name = builtInSoundDisplayName(sound.id(), sound.name(), sound.category());
            auto* label = new QLabel(name, list);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(QStringLiteral("builtInName"));
            QPushButton* preview = makeButton(L("試聴"), QStringLiteral("previewBuiltIn"), list);
            preview->setAccessibleDescription(name);
            // The id is copied into the closure, so the button still plays the right sound after
            // the loop variable is gone.
            const std::string id = sound.id();
            connect(preview, &QPushButton::clicked, this,
                    [this, id] { m_model.player().play(id, previewVolume, 0); });
            grid->addWidget(label, line, 0);
            grid->addWidget(preview, line++, 2);
        }
    }
    return list;
}

void SoundsTab::makeCustomSection(FormSection* section) {
    m_hint =
        makeLabel(L("音のファイル（wav・aiff・caf・mp3・m4a）やフォルダをここへドラッグすると追加できます。"),
                  {TextStyle::secondary}, section);
    m_hint->setObjectName(QStringLiteral("hint"));
    section->addWidget(m_hint);

    // The model exists before the list that shows it, and before the constructor connects it to
    // the sounds part.
    m_ownSounds = new OwnSoundsModel(m_model, this);
    m_list = new ChoiceList(L("自分の音"), visibleOwnRows, section);
    m_list->setObjectName(QStringLiteral("ownSounds"));
    m_list->setModel(m_ownSounds);
    m_list->setItemDelegate(new OwnSoundDelegate(m_list));
    connect(m_list, &ChoiceList::chosen, this, &SoundsTab::showChosen);
    section->addWidget(m_list);

    m_editor = new CustomSoundRow(m_model, section);
    // The editor's delete goes through the confirmation instead of removing the sound at once.
    m_editor->onDelete = [this](const CustomSound& sound) { confirmDelete(sound); };
    section->addWidget(m_editor);

    auto* drop = new DropZone(L("ここに音のファイルやフォルダをドロップ"), section);
    drop->setObjectName(QStringLiteral("soundDropZone"));
    connect(drop, &DropZone::dropped, this, &SoundsTab::handleDroppedURLs);
    section->addWidget(drop);

    auto* line = new QWidget(section);
    auto* buttons = new QHBoxLayout(line);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_add = makeButton(L("追加…"), QStringLiteral("addSounds"), line);
    connect(m_add, &QPushButton::clicked, this, &SoundsTab::chooseFiles);
    m_importing = new ImportingIndicator(line);
    m_importing->setObjectName(QStringLiteral("importingIndicator"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_importing);
    buttons->addStretch();
    section->addWidget(line);

    // Starts empty; showResults adds labels as reports need them.
    m_resultColumn = new QVBoxLayout;
    section->rows()->addLayout(m_resultColumn);
}

void SoundsTab::refresh() {
    refreshCustomSounds();
    refreshImporting();
}

void SoundsTab::refreshCustomSounds() {
    const int count = m_ownSounds->rowCount();
    // With no sounds, only the hint is shown; otherwise only the list.
    m_hint->setVisible(count == 0);
    m_list->setVisible(count > 0);
    m_list->followRows();
    // Called after the list updates, so the editor follows the row that is now current or hides.
    showChosen();
}

QListView* SoundsTab::ownSoundsList() const {
    return m_list;
}

void SoundsTab::showChosen() {
    const CustomSound* sound = m_ownSounds->soundAt(m_list->currentIndex().row());
    if (sound)
        m_editor->setSound(*sound);
    // When no sound is at the current row, the editor is hidden and keeps its last sound.
    m_editor->setVisible(sound != nullptr);
}

void SoundsTab::refreshImporting() {
    // The add button is disabled while an import runs, so this tab does not start a second one.
    m_add->setEnabled(!m_model.imports().isImporting());
    m_importing->setVisible(m_model.imports().isImporting());
}

void SoundsTab::chooseFiles() {
    OpenPanelRequest request;
    request.message = L("追加する音のファイルかフォルダを選んでください");
    request.extensions = {QStringLiteral("wav"), QStringLiteral("aiff"), QStringLiteral("aif"),
                          QStringLiteral("caf"), QStringLiteral("mp3"),  QStringLiteral("m4a")};
    request.allowsFiles = true;
    request.allowsFolders = true;
    request.allowsMultiple = true;
    request.parent = this;
    // openPanel waits for the user. If the tab is deleted meanwhile, the guard stops any use of
    // its members. A cancelled panel gives an empty list and nothing happens.
    const QPointer<SoundsTab> self(this);
    const QStringList paths = m_dialogs.openPanel(request);
    if (!self || paths.isEmpty())
        return;
    addSounds(paths);
}

void SoundsTab::addSounds(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths)
        files.push_back(path.toStdString());
    m_model.imports().importSounds(files,
                                   [self = QPointer<SoundsTab>(this)](SoundImporter::ImportResult result) {
                                       if (self)
                                           self->showResults(result);
                                   });
}

void SoundsTab::handleDroppedURLs(const QList<QUrl>& urls) {
    QStringList archives;
    QStringList others;
    for (const QString& path : localFilePaths(urls))
        (isSetFile(path) ? archives : others).append(path);
    if (others.isEmpty()) {
        // With only set files dropped, they are imported at once with nothing to wait for.
        importSetFiles(archives, m_model, m_dialogs);
        return;
    }
    std::vector<std::string> files;
    for (const QString& path : others)
        files.push_back(path.toStdString());
    // The archives wait for the sound files; the model and the dialogs outlive the tab.
    m_model.imports().importSounds(files, [self = QPointer<SoundsTab>(this), archives, &model = m_model,
                                           &dialogs = m_dialogs](SoundImporter::ImportResult result) {
        if (self)
            self->showResults(result);
        // Runs even when the tab is gone, because it uses only the copied list of set files and
        // the model and dialogs.
        importSetFiles(archives, model, dialogs);
    });
}

void SoundsTab::showResults(const SoundImporter::ImportResult& result) {
    // Kept as a member so that the deferred scroll can read how many lines are shown.
    m_resultLines = soundImportResultLines(result);
    // The first new sound is chosen and, with the report, brought into view.
    if (!result.added.empty()) {
        const int row = m_ownSounds->rowOf(result.added.front().id());
        // rowOf gives a negative row when the sound is not in the list, and then nothing is
        // chosen.
        if (row >= 0)
            m_list->choose(row);
    }
    // Labels are created only up to the largest report seen so far and are never removed. For
    // example, 3 lines and then 1 leaves 3 labels, of which 2 are hidden.
    while (m_resultLabels.size() < static_cast<std::size_t>(m_resultLines.size())) {
        QLabel* label = makeLabel(QString(), {TextStyle::callout, TextStyle::secondary});
        label->setObjectName(QStringLiteral("resultLine"));
        m_resultColumn->addWidget(label);
        m_resultLabels.push_back(label);
    }
    for (std::size_t i = 0; i < m_resultLabels.size(); ++i) {
        const bool shown = i < static_cast<std::size_t>(m_resultLines.size());
        if (shown)
            m_resultLabels[i]->setText(m_resultLines[static_cast<int>(i)]);
        m_resultLabels[i]->setVisible(shown);
    }
    // Deferred until layout has placed the new rows, so ensureWidgetVisible sees their real
    // positions. The timer is tied to this tab, so it is dropped if the tab is deleted first.
    QTimer::singleShot(0, this, [this] {
        // The editor is brought into view if it is shown, otherwise the list. The last report line
        // comes second, so the end of the report is what stays in view.
        m_page->ensureWidgetVisible(m_editor->isVisible() ? static_cast<QWidget*>(m_editor) : m_list, 0, 0);
        if (!m_resultLabels.empty() && !m_resultLines.isEmpty())
            m_page->ensureWidgetVisible(m_resultLabels[static_cast<std::size_t>(m_resultLines.size()) - 1], 0,
                                        0);
    });
}

void SoundsTab::confirmDelete(const CustomSound& sound) {
    // The model outlives the tab: a window closed while the alert is up does not undo the answer.
    AppModel& model = m_model;
    // The message is built from the current settings and the list of sets for this sound's id. The
    // removal uses the local reference, not a member, so it does not touch the tab after the
    // dialog returns.
    if (confirmDeletion(m_dialogs, L("「%1」を削除しますか？").arg(QString::fromStdString(sound.name())),
                        deleteMessage(model.settings().current(), model.sets().list(), sound.id()), this))
        model.sounds().remove(sound.id());
}

}  // namespace tappino
