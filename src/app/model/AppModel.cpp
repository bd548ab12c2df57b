#include "app/model/AppModel.h"

#include "app/BuildConfig.h"
#include "app/model/AppModelPlayer.h"
#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredOverrides.h"
#include "app/platform/Defaults.h"
#include "app/platform/FrontAppSource.h"
#include "app/platform/InputSource.h"
#include "app/platform/KeySource.h"
#include "core/BuiltInSoundSets.h"
#include "core/SystemRandomSource.h"

#include <QPointer>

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
      m_soundStore(services.defaults, services.soundsFolder),
      m_decider(SoundDecider::make(DeciderSettings::defaults(), SystemRandomSource())) {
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
    m_settings = resolved;
    m_decider = SoundDecider::make(resolved.normalized(), SystemRandomSource());

    m_permissionGranted = m_permission.granted();
    m_inputSourceOverrides = StoredOverrides::load(defaults);
    m_excludedApps = ExcludedApp::loadList(defaults);

    const InputSourceInfo source = m_services.inputSource.current();
    m_currentInputSourceID = source.id;
    m_mode = m_inputSourceOverrides.modeForSourceID(source.id);
    m_inputSourceName = source.name;

    const QPointer<AppModel> self(this);
    m_frontmost.setOnChange([self] {
        if (self)
            self->refreshSecureInput();
    });
    m_frontmost.start();
    m_services.inputSource.setOnChange([self] {
        if (self)
            self->refreshInputSource();
    });
    m_services.inputSource.start();
    m_services.keyTap.setOnKeyDown(
        [self](std::uint16_t keyCode, KeyModifiers modifiers, bool repeat, double time) {
            if (self)
                self->handleKeyDown(keyCode, modifiers, repeat, time);
        });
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
    // The services outlive the model: leave them nothing that points back here.
    m_services.keyTap.setOnKeyDown(nullptr);
    m_services.inputSource.setOnChange(nullptr);
    m_permission.setOnTick(nullptr);
    for (const Scheduler::Token token : {m_pauseTimer, m_menuBarLitTimer, m_seriesPreviewTask}) {
        if (token != 0)
            m_services.scheduler.cancel(token);
    }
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
    switch (change) {
        case Change::settings:
            emit settingsChanged();
            break;
        case Change::inputSource:
            emit inputSourceChanged();
            break;
        case Change::pause:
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
            emit excludedAppsChanged();
            break;
        case Change::overrides:
            emit overridesChanged();
            break;
        case Change::menuBarLight:
            emit menuBarLightChanged();
            return;
    }
    emit changed();
}

}  // namespace tappino
