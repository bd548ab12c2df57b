#pragma once

#include "app/model/ExcludedApp.h"
#include "core/InputSourceOverrides.h"
#include "core/KeyKind.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tappino {

class AppModel;
struct InputSourceInfo;

// The apps whose keys stay silent, the input source as it stands and the user's rule per source.
// Each list is saved only when it changes; every change reaches the key road before it is announced.
// Main thread.
class AppsPart final : public QObject {
    Q_OBJECT

  public:
    explicit AppsPart(AppModel& model);

    const QList<ExcludedApp>& excludedApps() const { return m_excludedApps; }
    // The app a desktop file describes joins the list, unless it is this program or already listed.
    void addExcludedApp(const QString& desktopFilePath);
    void removeExcludedApp(const QString& bundleID);

    const InputSourceOverrides& overrides() const { return m_overrides; }
    // No mode hands the source back to the automatic rule; the current source is read again at once.
    void setOverride(const std::string& sourceID, std::optional<InputMode> mode);

    // The input source as the screens show it, and the mode it gives.
    InputMode mode() const { return m_mode; }
    const std::string& inputSourceName() const { return m_inputSourceName; }
    const std::string& currentInputSourceID() const { return m_currentInputSourceID; }
    void refreshInputSource();

  signals:
    void excludedAppsChanged();
    void overridesChanged();
    void inputSourceChanged();

  private:
    friend class AppModel;

    void load();
    // Takes an already read source, so the key path asks the input framework only once.
    void applyInputSource(const InputSourceInfo& source);
    // A source a key press found before any notice: the input source learns it too, and names it.
    void applySeenAtKey(const InputSourceInfo& source);
    void setMode(InputMode mode);

    AppModel& m_model;
    QList<ExcludedApp> m_excludedApps;
    InputSourceOverrides m_overrides;
    InputMode m_mode = InputMode::japanese;
    std::string m_inputSourceName;
    std::string m_currentInputSourceID;
    // When the mode last changed, in seconds of the monotonic clock; a new serial each time.
    double m_modeTime = 0;
    std::uint64_t m_modeSerial = 0;
};

}  // namespace tappino
