#pragma once

#include "app/platform/Scheduler.h"
#include "core/DeciderSettings.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tappino {

class AppModel;

// The current settings: every write of them goes through `set`, which normalises, hands the value to
// the key road, saves it within `saveDelay` and announces it once. Main thread.
class SettingsPart final : public QObject {
    Q_OBJECT

  public:
    // How long a change may wait before it is written, so that a drag writes once.
    static constexpr Scheduler::Duration saveDelay{400};
    // Where the settings are kept in the defaults.
    static constexpr std::string_view storeKey = "deciderSettings";

    explicit SettingsPart(AppModel& model);

    const DeciderSettings& current() const { return m_settings; }
    void set(const DeciderSettings& settings);
    // Changes a copy of the current settings and sets it.
    void edit(const std::function<void(DeciderSettings&)>& change);
    // Writes a change that is still waiting; the model does so itself when it ends.
    void flush();

    bool canRestoreBeforeAsmr() const { return m_canRestoreBeforeAsmr; }
    void applyAsmrRecommendation();
    void restoreBeforeAsmr();

  signals:
    void changed();

  private:
    friend class AppModel;
    friend class AppModelTestAccess;

    // Reads the stored settings, repaired against the custom sounds there are.
    void load(const std::set<std::string>& knownSounds);
    void save(const DeciderSettings& settings);
    void scheduleSave();
    DeciderSettings loadStored() const;

    AppModel& m_model;
    DeciderSettings m_settings;
    // What the settings file holds, as far as this run wrote or read it.
    std::optional<DeciderSettings> m_saved;
    Scheduler::Token m_saveTimer = 0;
    bool m_canRestoreBeforeAsmr = false;
};

}  // namespace tappino
