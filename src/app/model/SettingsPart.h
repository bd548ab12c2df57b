#pragma once

#include "app/platform/Scheduler.h"
#include "core/DeciderSettings.h"

#include <QObject>

#include <functional>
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
    // A change not yet written. Every change is written, also one that comes back to the value read
    // at the start: the file may hold that value out of range or in an older form.
    bool m_pending = false;
    Scheduler::Token m_saveTimer = 0;
    bool m_canRestoreBeforeAsmr = false;
};

}  // namespace tappino
