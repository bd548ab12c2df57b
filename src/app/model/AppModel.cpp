#include "app/model/AppModel.h"

#include "app/BuildConfig.h"
#include "app/model/AppModelPlayer.h"
#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredOverrides.h"
#include "app/platform/Defaults.h"
#include "app/platform/FrontAppSource.h"
#include "app/platform/InputSource.h"
#include "app/platform/KeySource.h"
#include "app/system/ThreadInbox.h"
#include "core/BuiltInSoundSets.h"

#include <QPointer>
#include <QThread>

namespace tappino {

// Start-up: every step in its order, none waits or leaves the main thread.
AppModel::AppModel(const AppModelServices& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_player(services.player),
      m_checkForUpdates(services.defaults.boolValue(checkForUpdatesKey).value_or(false)),
      m_updateChecker(services.updateFetcher, services.scheduler, appVersion(), appBuild(), build::makerHost),
      m_frontmost(services.frontApps),
      m_permission(services.permissionCheck, services.scheduler),
      m_setStore(services.defaults),
      m_soundStore(services.defaults, services.soundsFolder) {
    Defaults& defaults = m_services.defaults;
    m_canRestoreBeforeAsmr = AsmrSettingsBackup::isStored(defaults);
    m_customSounds = m_soundStore.library.sounds;
    m_soundSets = BuiltInSoundSets::all();
    m_soundSets.insert(m_soundSets.end(), m_setStore.userSets().begin(), m_setStore.userSets().end());
    if (const auto stored = defaults.string(lastAppliedSetIDKey))
        m_lastAppliedSetID = Uuid::parse(*stored);

    const auto known = CustomSound::knownSoundIDs(m_soundStore.library.sounds);
    const DeciderSettings loaded = loadSettings();
    const DeciderSettings resolved = loaded.resolved(known);
    if (!(resolved == loaded))
        saveSettings(resolved);
    else if (defaults.data(settingsKey))
        m_savedSettings = resolved;
    m_settings = resolved;

    m_permissionGranted = m_permission.granted();
    m_inputSourceOverrides = StoredOverrides::load(defaults);
    m_excludedApps = ExcludedApp::loadList(defaults);

    const InputSourceInfo source = m_services.inputSource.current();
    m_currentInputSourceID = source.id;
    m_mode = m_inputSourceOverrides.modeForSourceID(source.id);
    m_inputSourceName = source.name;

    const QPointer<AppModel> self(this);
    m_frontmost.setOnChange([self] {
        if (!self)
            return;
        self->publishKeyRoad();
        self->refreshSecureInput();
    });
    m_frontmost.start();
    m_services.inputSource.setOnChange([self] {
        if (self)
            self->refreshInputSource();
    });
    m_services.inputSource.start();
    makeKeyRoad();
    connect(&m_permission, &PermissionMonitor::grantedChanged, this, &AppModel::permissionChanged);
    permissionChanged(m_permission.granted());
    m_permission.setOnTick([self] {
        if (self)
            self->permissionTick();
    });
    m_permission.start();

    syncKeyTap();
    refreshSecureInput();
    initializeLaunchAtLogin();

    m_updateChecker.setOnChange([self](const std::optional<UpdateInfo>& info) {
        if (self)
            self->receiveAvailableUpdate(info);
    });
    m_updateChecker.setEnabled(m_checkForUpdates, updateStartDelay);

    updatePlayerCustomSounds();
    syncCustomSoundPitches();
}

AppModel::~AppModel() {
    // The services outlive the model: leave them nothing that points back here. Stopping the tap waits for
    // a key the key thread may be handling, so no key reaches the road or the model after this.
    m_services.keyTap.stop();
    m_services.keyTap.setOnKeyDown(nullptr);
    flushSettings();
    m_services.inputSource.setOnChange(nullptr);
    m_permission.setOnTick(nullptr);
    for (const Scheduler::Token token : {m_pauseTimer, m_menuBarLitTimer, m_seriesPreviewTask}) {
        if (token != 0)
            m_services.scheduler.cancel(token);
    }
}

// The road starts from the state loaded above; from here on every change of what it judges by reaches it.
void AppModel::makeKeyRoad() {
    m_soundPitches = libraryPitches();
    std::shared_ptr<const KeyRoadState> initial = keyRoadState();

    // The outlets hand their work to the main thread when keys come on their own; in tests they run at once.
    m_mainInbox = std::make_unique<ThreadInbox>();
    auto toMain = [this](std::function<void()> work) {
        if (QThread::currentThread() == thread())
            work();
        else
            m_mainInbox->post(std::move(work));
    };
    KeyRoad::Outlets outlets;
    outlets.lights = [this, toMain](bool menuBar, bool screenEdge) {
        toMain([this, menuBar, screenEdge] { showNoticeLights(menuBar, screenEdge); });
    };
    outlets.sourceSeen = [this, toMain](const InputSourceInfo& source) {
        toMain([this, source] { applyInputSource(source); });
    };
    AppModelPlayer& keyPlayer = m_services.keyPlayer ? *m_services.keyPlayer : m_player;
    m_road = std::make_shared<KeyRoad>(m_services.scheduler, m_services.inputSource, keyPlayer,
                                       std::move(outlets), std::move(initial));
    const std::weak_ptr<KeyRoad> road = m_road;
    m_services.keyTap.setOnKeyDown(
        [road](std::uint16_t keyCode, KeyModifiers modifiers, bool repeat, double time) {
            if (const auto r = road.lock())
                r->handleKeyDown(keyCode, modifiers, repeat, time);
        });
}

void AppModel::updatePlayerCustomSounds() {
    std::vector<std::pair<CustomSound, std::string>> files;
    for (const CustomSound& sound : m_soundStore.library.sounds) {
        if (auto path = m_soundStore.fileURL(sound))
            files.emplace_back(sound, std::move(*path));
    }
    m_player.updateCustomSounds(files);
}

void AppModel::setSettingsTab(SettingsTab tab) {
    if (tab == m_settingsTab)
        return;
    m_settingsTab = tab;
    announce(Change::status);
}

void AppModel::announce(Change change) {
    if (change == Change::settings || change == Change::sets || change == Change::customSounds)
        m_activeSetDirty = true;
    switch (change) {
        case Change::settings:
            emit settingsChanged();
            break;
        case Change::inputSource:
            publishKeyRoad();
            emit inputSourceChanged();
            break;
        case Change::pause:
            publishKeyRoad();
            emit pauseChanged();
            break;
        case Change::seriesPreview:
            emit seriesPreviewChanged();
            break;
        case Change::status:
            emit statusChanged();
            break;
        case Change::customSounds:
            emit customSoundsChanged();
            break;
        case Change::sets:
            emit setsChanged();
            break;
        case Change::excludedApps:
            publishKeyRoad();
            emit excludedAppsChanged();
            break;
        case Change::overrides:
            publishKeyRoad();
            emit overridesChanged();
            break;
        case Change::menuBarLight:
            emit menuBarLightChanged();
            return;
    }
    emit changed();
}

}  // namespace tappino
