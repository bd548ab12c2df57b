#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/audio/AudioOutput.h"
#include "app/audio/Mixer.h"
#include "app/audio/SampleBuffer.h"
#include "app/audio/VoiceScheduler.h"
#include "app/platform/Scheduler.h"
#include "core/BuiltInSound.h"
#include "core/CustomSound.h"
#include "core/RandomSource.h"
#include "core/TakePicker.h"

namespace tappino {

// The one audio player of the program: every built-in take and custom sound decoded in memory,
// played on eight voices in turn through the mixer and the default output. Main thread only.
class ClickPlayer final {
  public:
    // Why a rebuild fails: no sounds at all are loaded. A device that cannot start fails as
    // "OutputError".
    enum class BuildError { noSounds };

    using TakeMap = std::map<std::string, std::vector<SampleBuffer>, std::less<>>;

    // What the player is built from; make() fills it for the real program.
    struct Parts {
        std::string soundsFolder;
        const std::vector<BuiltInSound>* catalog = nullptr;
        std::unique_ptr<AudioOutput> output;
        std::unique_ptr<RandomSource> random;
        Scheduler* scheduler = nullptr;
    };

    // The program's player: built-in takes from the installed folder, the system random source and
    // the sound server's stream, or SDL where no server answers.
    static std::unique_ptr<ClickPlayer> make(Scheduler& scheduler);

    // Loads every built-in take, then builds and starts the engine.
    explicit ClickPlayer(Parts parts);
    ~ClickPlayer();
    ClickPlayer(const ClickPlayer&) = delete;
    ClickPlayer& operator=(const ClickPlayer&) = delete;

    // Plays sound at volume (clamped to 0...1, 0 when not finite) and pitch in semitones (clamped to
    // -24...24, 0 when not finite) on the next voice. Never fails visibly.
    void play(const std::string& sound, double volume, double pitch);

    // The whole custom-sound library, in library order, each sound with the path of its file.
    // Unchanged files are not read again and unchanged gains are not applied again.
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds);

    // While sounds are paused the device is closed, so an idle program costs nothing; a preview opens
    // it again on demand. Closed this way the engine still counts as usable, not as stopped.
    void setPaused(bool paused);

    // Called on any thread when the device is lost; the work runs on the main thread.
    void handleConfigurationChange();

    // Inside the player, exposed for tests.
    SampleBuffer buffer(const std::string& sound);
    bool rebuildIfNeeded();
    bool isEngineRunning() const;
    bool isDeviceOpen() const { return m_output->isRunning(); }
    std::uint32_t nextNode() const { return m_nextNode; }
    const TakeMap& builtInTakes() const { return m_builtInTakes; }
    // For measuring: the mixer's consumed sequence tells when the audio thread took a sound in.
    const Mixer& mixer() const { return m_mixer; }
    bool hasCustomBuffer(const std::string& sound) const { return m_buffers.count(sound) != 0; }

    static std::pair<TakeMap, std::vector<std::string>> loadBuiltInTakes(
        const std::string& folder, const std::vector<BuiltInSound>& catalog);
    static std::optional<SampleBuffer> loadCustomBuffer(const std::string& path);
    static SampleBuffer applyingGain(const SampleBuffer& buffer, double gain);

    // A device left open while paused closes after this long without a sound.
    static constexpr std::chrono::seconds pausedIdleClose{10};
    // The longest wait between attempts to get a lost device back without a key.
    static constexpr std::chrono::seconds reconnectLongest{10};

  private:
    struct RawCustom {
        std::string path;
        SampleBuffer buffer;
    };

    // Empty on success, otherwise the name of the failure's type.
    std::string rebuild();
    bool openDevice();
    bool reopenAfterPause();
    void closeForPause();
    void armPausedIdleClose();
    void armReconnect();
    void dropCustom(const std::string& id);

    TakeMap m_builtInTakes;
    std::map<std::string, SampleBuffer, std::less<>> m_buffers;
    TakePicker m_takePicker;
    std::unique_ptr<RandomSource> m_random;
    std::map<std::string, RawCustom, std::less<>> m_customRaw;
    std::map<std::string, double, std::less<>> m_customAppliedGain;

    Scheduler& m_scheduler;
    std::unique_ptr<AudioOutput> m_output;
    Mixer m_mixer;
    VoiceScheduler m_voices;
    bool m_built = false;
    std::uint32_t m_nextNode = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastRebuildAttempt;
    std::optional<std::chrono::steady_clock::time_point> m_lastFailureLog;

    bool m_paused = false;
    bool m_closedForPause = false;
    Scheduler::Token m_idleCloseToken = 0;
    Scheduler::Token m_reconnectToken = 0;
    int m_reconnectFailures = 0;
    // Receives the device-lost notice on the main thread; queued calls die with it.
    QObject m_context;
};

}  // namespace tappino
