#include "app/model/SettingsPart.h"

#include "app/model/AppModel.h"
#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredSettings.h"
#include "app/platform/Defaults.h"

#include <QPointer>

namespace tappino {

SettingsPart::SettingsPart(AppModel& model) : m_model(model) {}

void SettingsPart::load(const std::set<std::string>& knownSounds) {
    const Defaults& defaults = m_model.m_services.defaults;
    m_canRestoreBeforeAsmr = AsmrSettingsBackup::isStored(defaults);
    const DeciderSettings loaded = loadStored();
    const DeciderSettings resolved = loaded.resolved(knownSounds);
    if (!(resolved == loaded))
        save(resolved);
    m_settings = resolved;
}

// Every write of the settings ends here: normalised first, so that the keys, the store and the screens
// see one value, announced once.
void SettingsPart::set(const DeciderSettings& settings) {
    const DeciderSettings normalized = settings.normalized();
    if (normalized == m_settings) {
        // A screen that offered a value out of range shows the kept one again.
        if (!(settings == normalized))
            m_model.announce(AppModel::Change::settings);
        return;
    }
    m_settings = normalized;
    m_model.publishKeyRoad();
    m_model.m_sounds.updateSoundsInUse();
    m_pending = true;
    scheduleSave();
    m_model.announce(AppModel::Change::settings);
}

void SettingsPart::edit(const std::function<void(DeciderSettings&)>& change) {
    DeciderSettings settings = m_settings;
    change(settings);
    set(settings);
}

// A drag or a burst of steps is written once: the first change of a burst sets the write off at most
// `saveDelay` later, and later changes join it. Quitting writes what is still pending.
void SettingsPart::scheduleSave() {
    if (m_saveTimer != 0)
        return;
    const QPointer<SettingsPart> self(this);
    m_saveTimer = m_model.m_services.scheduler.after(saveDelay, [self] {
        SettingsPart* const part = self.data();
        if (!part)
            return;
        part->m_saveTimer = 0;
        part->flush();
    });
}

void SettingsPart::flush() {
    if (m_saveTimer != 0) {
        m_model.m_services.scheduler.cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    if (!m_pending)
        return;
    save(m_settings);
}

void SettingsPart::save(const DeciderSettings& settings) {
    if (const auto text = StoredSettings::encode(settings))
        m_model.m_services.defaults.setData(storeKey, *text);
    m_pending = false;
}

DeciderSettings SettingsPart::loadStored() const {
    if (const auto data = m_model.m_services.defaults.data(storeKey)) {
        if (const auto decoded = StoredSettings::decode(*data))
            return decoded->normalized();
    }
    return DeciderSettings::defaults();
}

void SettingsPart::applyAsmrRecommendation() {
    Defaults& defaults = m_model.m_services.defaults;
    const DeciderSettings current = m_settings;
    const auto backup = AsmrSettingsBackup::load(defaults);
    const DeciderSettings preset = AsmrSettingsBackup::applyPreset(current, backup, defaults);
    if (!m_canRestoreBeforeAsmr) {
        m_canRestoreBeforeAsmr = true;
        m_model.announce(AppModel::Change::settings);
    }
    set(preset);
}

void SettingsPart::restoreBeforeAsmr() {
    const auto backup = AsmrSettingsBackup::restore(m_model.m_services.defaults);
    if (m_canRestoreBeforeAsmr) {
        m_canRestoreBeforeAsmr = false;
        m_model.announce(AppModel::Change::settings);
    }
    if (!backup)
        return;
    set(backup->resolved(m_model.m_sounds.knownIDs()));
}

}  // namespace tappino
