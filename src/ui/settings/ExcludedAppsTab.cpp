/*
 * Lists the apps that silence sound and offers two ways to add one: a chooser dialog and a menu of
 * running apps. Rows and menu actions are pooled: each is made once when first needed, reused in
 * place, and hidden when the list is shorter, never deleted. A change to the excluded list
 * refreshes both the rows and the running menu. Running apps are watched only while the tab is
 * visible, from showEvent to hideEvent. With no app directory the running menu offers nothing.
 */
#include "ui/settings/ExcludedAppsTab.h"

#include "app/BuildConfig.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tappino {

namespace {

// Edge in pixels, used both for the icon label and for the pixmap drawn into it.
constexpr int iconSize = 24;

}  // namespace

ExcludedAppsTab::ExcludedAppsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_dialogs(context.dialogs), m_apps(context.appDirectory) {
    auto* page = new FormPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_section = page->addSection(L("鳴らさないアプリ"));
    QLabel* intro =
        makeLabel(L("ここにあるアプリが前面のときは、音を鳴らしません。"), {TextStyle::secondary}, m_section);
    intro->setObjectName(QStringLiteral("intro"));
    m_section->addWidget(intro);
    m_section->addWidget(makeAddRow());

    // Both are refreshed, because the running menu is built with the excluded list.
    connect(&m_model.apps(), &AppsPart::excludedAppsChanged, this, [this] {
        refresh();
        refreshRunningApps();
    });
    refresh();
    // Fills the menu from whatever m_runningApps holds now; the running apps are read when the tab
    // is shown.
    fillRunningMenu();
}

// A tab destroyed while visible gets no hideEvent to clear its watcher, so the watcher is cleared
// here.
ExcludedAppsTab::~ExcludedAppsTab() {
    if (m_apps && isVisible())
        m_apps->watchRunningApps(nullptr);
}

QWidget* ExcludedAppsTab::makeAddRow() {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(L("追加…"), line);
    add->setObjectName(QStringLiteral("addFromPanel"));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &ExcludedAppsTab::addAppsFromPanel);

    // A button with a menu: Qt's pull-down, its arrow beside the title.
    m_runningButton = new QPushButton(L("起動中のアプリから追加"), line);
    m_runningButton->setObjectName(QStringLiteral("addRunning"));
    m_runningButton->setAccessibleName(m_runningButton->text());
    m_runningButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_runningMenu = new QMenu(m_runningButton);
    m_runningMenu->setObjectName(QStringLiteral("runningMenu"));
    // Disabled placeholder, visible only while no running app is offered.
    m_noRunningApps = m_runningMenu->addAction(L("追加できるアプリがありません"));
    m_noRunningApps->setEnabled(false);
    m_runningButton->setMenu(m_runningMenu);

    layout->addWidget(add);
    layout->addWidget(m_runningButton);
    layout->addStretch();
    return line;
}

// Grows the pool until the index exists: asking for index 2 with an empty pool makes three rows.
ExcludedAppsTab::Row& ExcludedAppsTab::row(int index) {
    while (static_cast<int>(m_rowPool.size()) <= index) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("appRow"));
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        Row row{widget,
                new QLabel(widget),
                makeLabel({}, {}, widget),
                makeLabel({}, {TextStyle::caption, TextStyle::secondary}, widget),
                new QPushButton(L("削除"), widget),
                {}};
        row.icon->setObjectName(QStringLiteral("appIcon"));
        row.icon->setFixedSize(iconSize, iconSize);
        row.name->setObjectName(QStringLiteral("appName"));
        row.folder->setObjectName(QStringLiteral("appFolder"));
        // A long name wraps or is cut at the edge; it never pushes the button out of sight.
        row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row.folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row.remove->setObjectName(QStringLiteral("removeApp"));
        row.remove->setAccessibleName(row.remove->text());
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(row.name);
        texts->addWidget(row.folder);
        line->addWidget(row.icon);
        line->addLayout(texts, 1);
        line->addWidget(row.remove);
        const std::size_t at = m_rowPool.size();
        // The button captures its pool position, not the app, so a reused row removes whichever
        // app it shows when clicked.
        connect(row.remove, &QPushButton::clicked, this, [this, at] {
            const QString bundleID = m_rowPool[at].bundleID;
            m_model.apps().removeExcludedApp(bundleID);
        });
        // Rows go above the add row.
        m_section->rows()->insertWidget(m_section->rows()->count() - 1, widget);
        m_rowPool.push_back(row);
    }
    return m_rowPool[static_cast<std::size_t>(index)];
}

void ExcludedAppsTab::refresh() {
    const QSignalBlocker blocker(this);
    const QList<ExcludedApp>& list = m_model.apps().excludedApps();
    for (int i = 0; i < list.size(); ++i) {
        Row& shown = row(i);
        shown.bundleID = list[i].bundleID;
        shown.icon->setPixmap(
            appIcon(m_apps, shown.bundleID).pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
        shown.name->setText(list[i].name);
        shown.folder->setText(containingFolderName(m_apps, shown.bundleID));
        shown.remove->setAccessibleDescription(list[i].name);
        shown.widget->setVisible(true);
    }
    // With two apps and five pooled rows, rows 2 to 4 are hidden.
    for (std::size_t i = static_cast<std::size_t>(list.size()); i < m_rowPool.size(); ++i)
        m_rowPool[i].widget->setVisible(false);
}

void ExcludedAppsTab::refreshRunningApps() {
    // Without an app directory, the running list is empty.
    const QList<InstalledApp> running = m_apps ? m_apps->runningApps() : QList<InstalledApp>();
    // offeredApps is given the running apps, the excluded list and this program's id.
    m_runningApps = offeredApps(running, m_model.apps().excludedApps(), QString::fromUtf8(build::appId));
    fillRunningMenu();
}

void ExcludedAppsTab::fillRunningMenu() {
    m_noRunningApps->setVisible(m_runningApps.isEmpty());
    for (int i = 0; i < m_runningApps.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Positions grow one at a time, so an action is added exactly when the pool runs out.
        if (at == m_runningActions.size()) {
            QAction* action = m_runningMenu->addAction(QString());
            connect(action, &QAction::triggered, this, [this, at] {
                // The list may have shrunk since the action was made; an index past its end adds
                // nothing.
                if (at >= static_cast<std::size_t>(m_runningApps.size()))
                    return;
                const QString path = m_runningApps[static_cast<int>(at)].path;
                m_model.apps().addExcludedApp(path);
            });
            m_runningActions.push_back(action);
        }
        // literalText keeps the app's name from being read as menu markup.
        m_runningActions[at]->setText(literalText(m_runningApps[i].name));
        m_runningActions[at]->setVisible(true);
    }
    for (std::size_t i = static_cast<std::size_t>(m_runningApps.size()); i < m_runningActions.size(); ++i)
        m_runningActions[i]->setVisible(false);
}

void ExcludedAppsTab::addAppsFromPanel() {
    AppChooserRequest request;
    request.message = L("鳴らさないアプリを選んでください");
    request.apps = chooserApps(m_apps, m_model.apps().excludedApps(), QString::fromUtf8(build::appId));
    // An application the menus do not show: its desktop file.
    request.otherPanel.message = request.message;
    request.otherPanel.extensions = {QStringLiteral("desktop")};
    request.otherPanel.allowsMultiple = true;
    request.otherPanel.parent = this;
    request.parent = this;
    // Checked after chooseApps returns, in case the tab was destroyed while the chooser was open.
    const QPointer<ExcludedAppsTab> self(this);
    const QStringList paths = m_dialogs.chooseApps(request);
    if (!self)
        return;
    // Each chosen path is added by itself; each addition can emit excludedAppsChanged and refresh
    // the tab.
    for (const QString& path : paths)
        m_model.apps().addExcludedApp(path);
}

void ExcludedAppsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The callback holds a QPointer, so a call after the tab is gone does nothing.
    if (m_apps)
        m_apps->watchRunningApps([self = QPointer<ExcludedAppsTab>(this)] {
            if (self)
                self->refreshRunningApps();
        });
    // Read once now, since the apps may have changed while the tab was hidden.
    refreshRunningApps();
}

void ExcludedAppsTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // While hidden, the directory no longer calls back.
    if (m_apps)
        m_apps->watchRunningApps(nullptr);
}

}  // namespace tappino
