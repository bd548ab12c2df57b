/*
 * Edits to the list of excluded apps and to the per-input-source overrides. Each edit builds the
 * new value beside the current one and, when they differ, stores it, saves it to the defaults and
 * announces the change. An edit that changes nothing is neither saved nor announced.
 */
#include "app/BuildConfig.h"
#include "app/model/AppModel.h"
#include "app/model/StoredOverrides.h"

namespace tappino {

void AppModel::addExcludedApp(const QString& desktopFilePath) {
    const std::optional<ExcludedApp> app =
        ExcludedApp::makeFromAppURL(desktopFilePath, m_services.appDirectory);
    if (!app)
        return;
    // The program's own id is passed along with the new app; when adding leaves the list as it
    // was, the early return below skips the save and the announcement.
    const QList<ExcludedApp> list =
        ExcludedApp::adding(app->bundleID, app->name, m_excludedApps, QString::fromUtf8(build::appId));
    if (list == m_excludedApps)
        return;
    m_excludedApps = list;
    ExcludedApp::saveList(m_excludedApps, m_services.defaults);
    announce(Change::excludedApps);
}

void AppModel::removeExcludedApp(const QString& bundleID) {
    QList<ExcludedApp> list = m_excludedApps;
    // Every entry with this bundle id is removed; an unknown id leaves the list equal and ends the
    // call.
    list.removeIf([&](const ExcludedApp& app) { return app.bundleID == bundleID; });
    if (list == m_excludedApps)
        return;
    m_excludedApps = list;
    ExcludedApp::saveList(m_excludedApps, m_services.defaults);
    announce(Change::excludedApps);
}

void AppModel::setInputSourceOverride(const std::string& sourceID, std::optional<InputMode> mode) {
    InputSourceOverrides overrides = m_inputSourceOverrides.setMode(mode, sourceID);
    if (overrides.isEqual(m_inputSourceOverrides))
        return;
    m_inputSourceOverrides = std::move(overrides);
    StoredOverrides::save(m_inputSourceOverrides, m_services.defaults);
    // The judgement of the current source follows before anyone is told, so screens see both at once.
    refreshInputSource();
    announce(Change::overrides);
}

}  // namespace tappino
