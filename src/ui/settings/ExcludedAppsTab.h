#pragma once

#include "app/model/ExcludedApp.h"
#include "app/platform/AppDirectory.h"
#include "ui/dialogs/Dialogs.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace tappino {

class AppModel;
class FormSection;
struct TabContext;

// The apps in whose foreground nothing sounds: the list with a remove button per app, a chooser of
// installed apps (with the file panel for others), and a menu of the apps running now.
class ExcludedAppsTab final : public QWidget {
    Q_OBJECT
  public:
    // An app offered by the menu of running apps; the path is its desktop file.
    struct RunningApp {
        QString id;
        QString name;
        QString path;
        friend bool operator==(const RunningApp&, const RunningApp&) = default;
    };

    explicit ExcludedAppsTab(TabContext& context, QWidget* parent = nullptr);
    ~ExcludedAppsTab() override;

    void refresh();
    void refreshRunningApps();
    const QList<RunningApp>& runningApps() const { return m_runningApps; }

    // The running apps worth offering: without this program, the listed ones and repeats (the first
    // window wins), sorted by name as people read names.
    static QList<RunningApp> offeredApps(const QList<InstalledApp>& running, const QList<ExcludedApp>& listed,
                                         const std::optional<QString>& ownID);
    // The installed apps the chooser offers, by name as the running ones, with their icons.
    static QList<AppChooserRequest::App> chooserApps(AppDirectory* apps, const QList<ExcludedApp>& listed,
                                                     const std::optional<QString>& ownID);
    // The installed app's icon from the theme or its file; the generic application icon otherwise.
    static QIcon appIcon(AppDirectory* apps, const QString& bundleID);
    // The folder that holds the app's desktop file, the home folder shortened to "~"; the id itself
    // for an app that is not installed.
    static QString containingFolderName(AppDirectory* apps, const QString& bundleID);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Row {
        QWidget* widget;
        QLabel* icon;
        QLabel* name;
        QLabel* folder;
        QPushButton* remove;
        QString bundleID;
    };
    Row& row(int index);
    QWidget* makeAddRow();
    void addAppsFromPanel();
    void fillRunningMenu();

    AppModel& m_model;
    Dialogs& m_dialogs;
    AppDirectory* m_apps;
    FormSection* m_section = nullptr;
    QPushButton* m_runningButton = nullptr;
    QMenu* m_runningMenu = nullptr;
    QAction* m_noRunningApps = nullptr;
    // Rows and menu items are kept and reused: the one pressed must not be deleted inside its own click.
    std::vector<Row> m_rowPool;
    std::vector<QAction*> m_runningActions;
    QList<RunningApp> m_runningApps;
};

}  // namespace tappino
