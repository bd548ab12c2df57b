#include "app/model/AppModel.h"

#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredSettings.h"
#include "app/platform/Defaults.h"

#include <QPointer>

namespace tappino {

// Every write of the settings ends here: normalised first, so that the keys, the store and the screens
// see one value, announced once.
void AppModel::setSettings(const DeciderSettings& settings) {
    const DeciderSettings normalized = settings.normalized();
    if (normalized == m_settings) {
        // A screen that offered a value out of range shows the kept one again.
        if (!(settings == normalized))
            announce(Change::settings);
        return;
    }
    m_settings = normalized;
    publishKeyRoad();
    scheduleSettingsSave();
    announce(Change::settings);
}

// A drag or a burst of steps is written once: the first change of a burst sets the write off at most
// `settingsSaveDelay` later, and later changes join it. Quitting writes what is still pending.
void AppModel::scheduleSettingsSave() {
    if (m_settingsSaveTimer != 0)
        return;
    const QPointer<AppModel> self(this);
    m_settingsSaveTimer = m_services.scheduler.after(settingsSaveDelay, [self] {
        AppModel* const model = self.data();
        if (!model)
            return;
        model->m_settingsSaveTimer = 0;
        model->flushSettings();
    });
}

void AppModel::flushSettings() {
    if (m_settingsSaveTimer != 0) {
        m_services.scheduler.cancel(m_settingsSaveTimer);
        m_settingsSaveTimer = 0;
    }
    if (m_savedSettings && *m_savedSettings == m_settings)
        return;
    saveSettings(m_settings);
}

void AppModel::saveSettings(const DeciderSettings& settings) {
    if (const auto text = StoredSettings::encode(settings))
        m_services.defaults.setData(settingsKey, *text);
    m_savedSettings = settings;
}

DeciderSettings AppModel::loadSettings() const {
    if (const auto data = m_services.defaults.data(settingsKey)) {
        if (const auto decoded = StoredSettings::decode(*data))
            return decoded->normalized();
    }
    return DeciderSettings::defaults();
}

void AppModel::applyAsmrRecommendation() {
    const DeciderSettings current = m_settings;
    const auto backup = AsmrSettingsBackup::load(m_services.defaults);
    const DeciderSettings preset = AsmrSettingsBackup::applyPreset(current, backup, m_services.defaults);
    if (!m_canRestoreBeforeAsmr) {
        m_canRestoreBeforeAsmr = true;
        announce(Change::settings);
    }
    setSettings(preset);
}

void AppModel::restoreSettingsBeforeAsmr() {
    const auto backup = AsmrSettingsBackup::restore(m_services.defaults);
    if (m_canRestoreBeforeAsmr) {
        m_canRestoreBeforeAsmr = false;
        announce(Change::settings);
    }
    if (!backup)
        return;
    setSettings(backup->resolved(CustomSound::knownSoundIDs(m_soundStore.library.sounds)));
}

}  // namespace tappino
