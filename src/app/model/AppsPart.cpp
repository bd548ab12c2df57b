/*
 * Keeps the excluded-app list, the per-source overrides and the current input source with its
 * mode. All of these are read from the model's services at load, and each list is written back to
 * the defaults when it changes. Changes are announced through the owning model's Change values.
 * The key path feeds sources in through applySeenAtKey, the screens through refreshInputSource and
 * setOverride.
 */
#include "app/model/AppsPart.h"

#include "app/BuildConfig.h"
#include "app/model/AppModel.h"
#include "app/model/StoredOverrides.h"
#include "app/platform/InputSource.h"

namespace tappino {

AppsPart::AppsPart(AppModel& model) : m_model(model) {}

void AppsPart::load() {
    // load announces nothing, and the first mode comes straight from the overrides without
    // setMode, so no mode time or serial is recorded for it.
    Defaults& defaults = m_model.m_services.defaults;
    m_overrides = StoredOverrides::load(defaults);
    m_excludedApps = ExcludedApp::loadList(defaults);
    const InputSourceInfo source = m_model.m_services.inputSource.current();
    m_currentInputSourceID = source.id;
    m_mode = m_overrides.modeForSourceID(source.id);
    m_inputSourceName = source.name;
}

void AppsPart::addExcludedApp(const QString& desktopFilePath) {
    const std::optional<ExcludedApp> app =
        ExcludedApp::makeFromAppURL(desktopFilePath, m_model.m_services.appDirectory);
    if (!app)
        return;
    // Passing the build's app id keeps the program from excluding itself; an unchanged list means
    // a duplicate or that id, and nothing is saved or announced.
    const QList<ExcludedApp> list =
        ExcludedApp::adding(app->bundleID, app->name, m_excludedApps, QString::fromUtf8(build::appId));
    if (list == m_excludedApps)
        return;
    m_excludedApps = list;
    ExcludedApp::saveList(m_excludedApps, m_model.m_services.defaults);
    m_model.announce(AppModel::Change::excludedApps);
}

void AppsPart::removeExcludedApp(const QString& bundleID) {
    QList<ExcludedApp> list = m_excludedApps;
    // Removes every entry with that id; when none is found the list stays equal and the call is
    // silent.
    list.removeIf([&](const ExcludedApp& app) { return app.bundleID == bundleID; });
    if (list == m_excludedApps)
        return;
    m_excludedApps = list;
    ExcludedApp::saveList(m_excludedApps, m_model.m_services.defaults);
    m_model.announce(AppModel::Change::excludedApps);
}

void AppsPart::setOverride(const std::string& sourceID, std::optional<InputMode> mode) {
    InputSourceOverrides overrides = m_overrides.setMode(mode, sourceID);
    if (overrides.isEqual(m_overrides))
        return;
    m_overrides = std::move(overrides);
    StoredOverrides::save(m_overrides, m_model.m_services.defaults);
    // The judgement of the current source follows before anyone is told, so screens see both at once.
    refreshInputSource();
    m_model.announce(AppModel::Change::overrides);
}

void AppsPart::refreshInputSource() {
    applyInputSource(m_model.m_services.inputSource.current());
}

void AppsPart::applySeenAtKey(const InputSourceInfo& source) {
    applyInputSource(m_model.m_services.inputSource.takeSeenAtKey(source));
}

void AppsPart::applyInputSource(const InputSourceInfo& source) {
    bool shown = false;
    if (source.id != m_currentInputSourceID) {
        m_currentInputSourceID = source.id;
        shown = true;
    }
    // setMode announces on its own when the mode changes, so one call can announce inputSource
    // twice: once for the mode, once for the id or name.
    setMode(m_overrides.modeForSourceID(source.id));
    if (source.name != m_inputSourceName) {
        m_inputSourceName = source.name;
        shown = true;
    }
    if (shown)
        m_model.announce(AppModel::Change::inputSource);
}

void AppsPart::setMode(InputMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The time is taken from the scheduler's clock as seconds since its epoch; the serial rises
    // with each change, so two changes at the same instant still differ.
    m_modeTime = std::chrono::duration<double>(m_model.m_services.scheduler.now().time_since_epoch()).count();
    ++m_modeSerial;
    m_model.announce(AppModel::Change::inputSource);
}

}  // namespace tappino
