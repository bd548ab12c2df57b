#include "ui/settings/ExcludedAppsTab.h"

#include "app/BuildConfig.h"
#include "app/model/AppModel.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/settings/TabContext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tappino {

namespace {

constexpr int iconSize = 24;

QLabel* textLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Names shown literally in a button or menu item: "&" would mark a shortcut.
QString literal(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

ExcludedAppsTab::ExcludedAppsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), m_model(context.model), m_dialogs(context.dialogs), m_apps(context.appDirectory) {
    auto* box = new QGroupBox(tr("鳴らさないアプリ"));
    m_rows = new QVBoxLayout(box);
    QLabel* intro = textLabel(QStringLiteral("intro"), box);
    intro->setText(tr("ここにあるアプリが前面のときは、音を鳴らしません。"));
    intro->setWordWrap(true);
    intro->setForegroundRole(QPalette::PlaceholderText);
    m_rows->addWidget(intro);
    m_rows->addWidget(makeAddRow());

    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);
    sections->addWidget(box);
    sections->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&m_model, &AppModel::excludedAppsChanged, this, [this] {
        refresh();
        refreshRunningApps();
    });
    refresh();
    fillRunningMenu();
}

ExcludedAppsTab::~ExcludedAppsTab() {
    if (m_apps && isVisible())
        m_apps->watchRunningApps(nullptr);
}

QWidget* ExcludedAppsTab::makeAddRow() {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(tr("追加…"), line);
    add->setObjectName(QStringLiteral("addFromPanel"));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &ExcludedAppsTab::addAppsFromPanel);

    // A button with a menu: Qt's pull-down, its arrow beside the title.
    m_runningButton = new QPushButton(tr("起動中のアプリから追加"), line);
    m_runningButton->setObjectName(QStringLiteral("addRunning"));
    m_runningButton->setAccessibleName(m_runningButton->text());
    m_runningButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_runningMenu = new QMenu(m_runningButton);
    m_runningMenu->setObjectName(QStringLiteral("runningMenu"));
    m_noRunningApps = m_runningMenu->addAction(tr("追加できるアプリがありません"));
    m_noRunningApps->setEnabled(false);
    m_runningButton->setMenu(m_runningMenu);

    layout->addWidget(add);
    layout->addWidget(m_runningButton);
    layout->addStretch();
    return line;
}

ExcludedAppsTab::Row& ExcludedAppsTab::row(int index) {
    while (static_cast<int>(m_rowPool.size()) <= index) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("appRow"));
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        Row row{widget,
                textLabel(QStringLiteral("appIcon"), widget),
                textLabel(QStringLiteral("appName"), widget),
                textLabel(QStringLiteral("appFolder"), widget),
                new QPushButton(tr("削除"), widget),
                {}};
        row.icon->setFixedSize(iconSize, iconSize);
        row.folder->setForegroundRole(QPalette::PlaceholderText);
        QFont caption = row.folder->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        row.folder->setFont(caption);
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
        connect(row.remove, &QPushButton::clicked, this, [this, at] {
            const QString bundleID = m_rowPool[at].bundleID;
            m_model.removeExcludedApp(bundleID);
        });
        // Rows go above the add row.
        m_rows->insertWidget(m_rows->count() - 1, widget);
        m_rowPool.push_back(row);
    }
    return m_rowPool[static_cast<std::size_t>(index)];
}

void ExcludedAppsTab::refresh() {
    const QSignalBlocker blocker(this);
    const QList<ExcludedApp>& list = m_model.excludedApps();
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
    for (std::size_t i = static_cast<std::size_t>(list.size()); i < m_rowPool.size(); ++i)
        m_rowPool[i].widget->setVisible(false);
}

void ExcludedAppsTab::refreshRunningApps() {
    const QList<InstalledApp> running = m_apps ? m_apps->runningApps() : QList<InstalledApp>();
    m_runningApps = offeredApps(running, m_model.excludedApps(), QString::fromUtf8(build::appId));
    fillRunningMenu();
}

void ExcludedAppsTab::fillRunningMenu() {
    m_noRunningApps->setVisible(m_runningApps.isEmpty());
    for (int i = 0; i < m_runningApps.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (at == m_runningActions.size()) {
            QAction* action = m_runningMenu->addAction(QString());
            connect(action, &QAction::triggered, this, [this, at] {
                if (at >= static_cast<std::size_t>(m_runningApps.size()))
                    return;
                const QString path = m_runningApps[static_cast<int>(at)].path;
                m_model.addExcludedApp(path);
            });
            m_runningActions.push_back(action);
        }
        m_runningActions[at]->setText(literal(m_runningApps[i].name));
        m_runningActions[at]->setVisible(true);
    }
    for (std::size_t i = static_cast<std::size_t>(m_runningApps.size()); i < m_runningActions.size(); ++i)
        m_runningActions[i]->setVisible(false);
}

void ExcludedAppsTab::addAppsFromPanel() {
    OpenPanelRequest request;
    request.message = tr("鳴らさないアプリを選んでください");
    request.extensions = {QStringLiteral("desktop")};
    request.allowsMultiple = true;
    request.directory = m_apps ? m_apps->applicationsFolder() : QString();
    request.parent = this;
    const QPointer<ExcludedAppsTab> self(this);
    const QStringList paths = m_dialogs.openPanel(request);
    if (!self)
        return;
    for (const QString& path : paths)
        m_model.addExcludedApp(path);
}

void ExcludedAppsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_apps)
        m_apps->watchRunningApps([self = QPointer<ExcludedAppsTab>(this)] {
            if (self)
                self->refreshRunningApps();
        });
    refreshRunningApps();
}

void ExcludedAppsTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_apps)
        m_apps->watchRunningApps(nullptr);
}

}  // namespace tappino
