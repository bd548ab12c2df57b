#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/audio/AudioOutput.h"
#include "app/audio/Mixer.h"
#include "app/audio/SampleBuffer.h"
#include "app/audio/VoiceScheduler.h"
#include "app/platform/Scheduler.h"
#include "app/system/ThreadInbox.h"
#include "core/BuiltInSound.h"
#include "core/CustomSound.h"
#include "core/RandomSource.h"
#include "core/TakePicker.h"

namespace tappino {

// The one audio player of the program: built-in takes (each sound's opened on its first play) and
// the custom sounds that can play now in memory, played on eight voices in turn through the mixer and the
// default output.
//
// Threads: the player lives on one thread, which makes it, plays, changes it (custom sounds, pause,
// device loss) and destroys it, and whose scheduler runs its timers; the program's is the key thread
// (see KeyThread.h), so that a key's sound never waits for the main thread. play() opens a sound's takes
// on its first use, picks a take and hands the sound to the audio thread through the mixer's lock-free
// queue, without a lock or a wait; a stopped or paused device is opened again from within play(). The
// audio thread only renders. The program's device opens on a thread of its own (`openInBackground`),
// since a sound server that is stopped or hung lets an open wait seconds for its answer: the player's
// thread, which also hears the keys, goes on meanwhile, and what plays during the open sounds once it
// is done if it is not stale by then.
class ClickPlayer final {
  public:
    // Why a rebuild fails: no sounds at all are loaded. A device that cannot be reached is logged as
    // an outage of the sound output instead.
    enum class BuildError { noSounds };

    using TakeMap = std::map<std::string, std::vector<SampleBuffer>, std::less<>>;

    // What the player is built from; make() fills it for the real program.
    struct Parts {
        std::string soundsFolder;
        const std::vector<BuiltInSound>* catalog = nullptr;
        std::unique_ptr<AudioOutput> output;
        std::unique_ptr<RandomSource> random;
        Scheduler* scheduler = nullptr;
        // False: the engine starts with the first sound or startEngine(), not in the constructor.
        bool startAtOnce = true;
        // True: the device opens on a thread of its own and the outcome arrives through the player's
        // event loop; false (tests): within the call that asks for it.
        bool openInBackground = false;
    };

    // The program's player: built-in takes from the installed folder, the system random source and
    // the sound server's stream, or SDL where no server answers. Its engine is not started yet, so that
    // the program's start does not wait for the sound server.
    static std::unique_ptr<ClickPlayer> make(Scheduler& scheduler);

    // Finds the built-in takes (without opening them), then builds and starts the engine unless the
    // parts say otherwise.
    explicit ClickPlayer(Parts parts);
    ~ClickPlayer();
    ClickPlayer(const ClickPlayer&) = delete;
    ClickPlayer& operator=(const ClickPlayer&) = delete;

    // Builds and starts the engine unless it runs (closed at once while paused).
    void startEngine();
    // Plays sound at volume (clamped to 0...1, 0 when not finite) and pitch in semitones (clamped to
    // -24...24, 0 when not finite) on the next voice. Never fails visibly. Plays only samples that are
    // ready: a custom sound still being read stays silent.
    void play(const std::string& sound, double volume, double pitch);
    // As play(), for a screen: a custom sound not in memory is read on the background pool first and
    // plays when it arrives. It stays in memory until another sound not in use is previewed.
    void preview(const std::string& sound, double volume, double pitch);

    // The whole custom-sound library, in library order, each sound with the path of its file. Only
    // the sounds in use (and one previewed) are read: files on the background pool, so that a key
    // never waits for them. Until a sound's samples arrive (on the player's thread, through its
    // event loop) a key plays it at its former gain, or not at all when it is new, its file changed or
    // it was not in use. An unchanged sound is not read again; a gain change reads its file again,
    // so that only the scaled samples are kept. Sounds no longer in the library go at once.
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds);
    // The sound ids the settings name: the custom sounds among them are read as above, the others
    // leave memory (a voice still playing one keeps it until it ends).
    void useCustomSounds(const std::set<std::string>& ids);
    // Opens the built-in sounds the settings name, now and whenever they change from then on, so that
    // the first key of each does not wait for its files. Called once the program has started.
    void openSoundsInUse();

    // While sounds are paused the device is closed, so an idle program costs nothing; a preview opens
    // it again on demand. Closed this way the engine still counts as usable, not as stopped.
    void setPaused(bool paused);

    // Called on any thread when the device is lost; the work runs on the player's thread.
    void handleConfigurationChange();

    // False while the sound output cannot be reached: from the second failed attempt in a row (the
    // first follows a loss at once, when a restarting server may still be away), or from an open that
    // has not ended after openingLongest, until one succeeds. Any thread.
    bool outputReachable() const { return m_reachable.load(std::memory_order_acquire); }

    // Inside the player, exposed for tests.
    SampleBuffer buffer(const std::string& sound);
    bool rebuildIfNeeded();
    bool isEngineRunning() const;
    bool isDeviceOpen() const { return !isOpening() && m_output->isRunning(); }
    // An open runs on its own thread. Any thread.
    bool isOpening() const { return m_opening.load(std::memory_order_acquire); }
    std::uint32_t nextNode() const { return m_nextNode; }
    // Every built-in sound's takes, opening those not played yet. Not while another thread plays.
    TakeMap builtInTakes() const;
    // For measuring: the mixer's consumed sequence tells when the audio thread took a sound in.
    const Mixer& mixer() const { return m_mixer; }
    bool hasCustomBuffer(const std::string& sound) const { return m_buffers.count(sound) != 0; }

    // Opens every take of the catalog now; with the names of the takes that could not be used.
    static std::pair<TakeMap, std::vector<std::string>> loadBuiltInTakes(
        const std::string& folder, const std::vector<BuiltInSound>& catalog);
    static std::optional<SampleBuffer> loadCustomBuffer(const std::string& path);
    static SampleBuffer applyingGain(const SampleBuffer& buffer, double gain);

    // A device left open while paused closes after this long without a sound.
    static constexpr std::chrono::seconds pausedIdleClose{10};
    // The longest wait between attempts to get a lost device back without a key.
    static constexpr std::chrono::seconds reconnectLongest{10};
    // A sound asked for while the device opens plays once it is open, unless it has waited this long.
    static constexpr std::chrono::milliseconds openingPatience{250};
    // An open in the background that has not ended after this long counts as an outage meanwhile: a
    // library may wait for a hung server without a time-out of its own.
    static constexpr std::chrono::seconds openingLongest{5};

  private:
    // A built-in sound's take files, found at start and opened on the sound's first play.
    struct BuiltIn {
        std::vector<std::string> files;
        std::vector<SampleBuffer> takes;
        bool opened = false;
    };

    // A custom sound as the library last asked for it, and its samples once read and scaled.
    struct CustomRequest {
        std::string path;
        double gain = 1.0;
        bool operator==(const CustomRequest&) const = default;
    };
    struct CustomDecode {
        std::string id;
        CustomRequest request;
        SampleBuffer scaled;
    };
    // A sound waiting for the device to open.
    struct WaitingSound {
        SampleBuffer buffer;
        float volume;
        float rate;
        std::chrono::steady_clock::time_point at;
    };
    // A preview waiting for its sound to be read.
    struct PendingPreview {
        std::string sound;
        double volume;
        double pitch;
    };

    // True when the device is open now; false when it failed or opens in the background.
    bool rebuild();
    bool openDevice();
    // The outcome of an open, on the player's thread.
    void deviceOpened(bool opened, const std::string& error);
    void tellOutage(const std::string& why);
    void schedule(const SampleBuffer& buffer, float volume, float rate);
    bool reopenAfterPause();
    void closeForPause();
    void armPausedIdleClose();
    void armReconnect();
    bool keepsCustom(const std::string& id) const;
    // Reads what should be in memory and is not, and lets go of what should not.
    void refreshCustom();
    void requestCustom(const std::string& id, const CustomRequest& request, std::vector<CustomDecode>& work);
    void releaseCustom(const std::string& id);
    void playPendingPreviews(const std::string& id);
    void decodeInBackground(std::vector<CustomDecode> work);
    void takeDecoded(std::vector<CustomDecode> done);
    void logFailure(const std::string& line);
    void findBuiltInTakes(const std::string& folder, const std::vector<BuiltInSound>& catalog);
    void openBuiltInsInUse();
    const std::vector<SampleBuffer>& openedTakes(BuiltIn& sound) const;

    // Opened as they are first played, which may happen in a const look at them.
    mutable std::map<std::string, BuiltIn, std::less<>> m_builtIn;
    std::map<std::string, SampleBuffer, std::less<>> m_buffers;
    TakePicker m_takePicker;
    std::unique_ptr<RandomSource> m_random;
    // What each custom buffer in m_buffers was made from.
    std::map<std::string, CustomRequest, std::less<>> m_customMade;
    // The library.
    std::map<std::string, CustomRequest, std::less<>> m_customWanted;
    std::set<std::string, std::less<>> m_soundsInUse;
    bool m_opensInUse = false;
    // The last custom sound previewed while not in use.
    std::optional<std::string> m_customPreviewed;
    std::vector<PendingPreview> m_pendingPreviews;
    // Requests on their way through the background pool, so that a repeated update does not read again.
    std::map<std::string, CustomRequest, std::less<>> m_customDecoding;

    Scheduler& m_scheduler;
    std::unique_ptr<AudioOutput> m_output;
    Mixer m_mixer;
    VoiceScheduler m_voices;
    bool m_built = false;
    std::uint32_t m_nextNode = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastRebuildAttempt;
    std::optional<std::chrono::steady_clock::time_point> m_lastFailureLog;
    // The current failure has been logged; a later one is logged once the engine has run again for
    // reconnectLongest.
    bool m_failureLogged = false;
    std::optional<std::chrono::steady_clock::time_point> m_runningSince;
    int m_failedOpens = 0;
    std::atomic<bool> m_reachable{true};
    bool m_openInBackground = false;
    // Set on the player's thread as an open starts, cleared there as its outcome arrives: meanwhile
    // only the opening thread touches the output.
    std::atomic<bool> m_opening{false};
    std::thread m_opener;
    std::vector<WaitingSound> m_waiting;

    bool m_paused = false;
    bool m_closedForPause = false;
    Scheduler::Token m_idleCloseToken = 0;
    Scheduler::Token m_reconnectToken = 0;
    Scheduler::Token m_openWatchToken = 0;
    int m_reconnectFailures = 0;
    // Receives the finished decodes and the device-lost notice on the player's thread; what arrives
    // after the player ended is dropped. Last, so that it ends first.
    ThreadInbox m_inbox;
};

}  // namespace tappino
