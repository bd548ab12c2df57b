#include "app/audio/ClickPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/audio/BuiltInSoundsFolder.h"
#include "app/audio/ClickPlayerLog.h"
#include "app/audio/FallbackAudioOutput.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/audio/SdlAudioOutput.h"
#include "core/BuiltInSounds.h"
#include "core/SystemRandomSource.h"

namespace tappino {

namespace {

constexpr auto throttle = std::chrono::seconds(1);

}  // namespace

std::unique_ptr<ClickPlayer> ClickPlayer::make(Scheduler& scheduler) {
    Parts parts;
    parts.soundsFolder = builtInSoundsFolder();
    parts.catalog = &BuiltInSounds::all();
    // The sound server's own stream idles at no cost; SDL serves where no server answers.
    parts.output = std::make_unique<FallbackAudioOutput>(std::make_unique<PulseAudioOutput>(),
                                                         [] { return std::make_unique<SdlAudioOutput>(); });
    parts.random = std::make_unique<SystemRandomSource>();
    parts.scheduler = &scheduler;
    parts.startAtOnce = false;
    parts.openInBackground = true;
    return std::make_unique<ClickPlayer>(std::move(parts));
}

ClickPlayer::ClickPlayer(Parts parts)
    : m_random(std::move(parts.random)),
      m_scheduler(*parts.scheduler),
      m_output(std::move(parts.output)),
      m_voices(m_mixer) {
    // The notice comes on the sound system's thread; only the post crosses over.
    m_output->setDeviceLostHandler(
        [this, inbox = m_inbox.address()] { inbox.post([this] { handleConfigurationChange(); }); });
    m_openInBackground = parts.openInBackground;
    findBuiltInTakes(parts.soundsFolder, *parts.catalog);
    if (parts.startAtOnce)
        rebuildIfNeeded();
}

ClickPlayer::~ClickPlayer() {
    if (m_idleCloseToken != 0)
        m_scheduler.cancel(m_idleCloseToken);
    if (m_reconnectToken != 0)
        m_scheduler.cancel(m_reconnectToken);
    if (m_openWatchToken != 0)
        m_scheduler.cancel(m_openWatchToken);
    // An open under way uses the output and the mixer: it ends first (its outcome is dropped with m_inbox).
    if (m_opener.joinable())
        m_opener.join();
    // Closing joins the audio thread and ends the device-lost watch before the buffers go.
    m_output->close();
}

void ClickPlayer::startEngine() {
    if (isEngineRunning())
        return;
    // Paused meanwhile: built and closed as the pause would have closed it, ready to open again.
    if (rebuildIfNeeded() && m_paused)
        closeForPause();
}

void ClickPlayer::play(const std::string& sound, double volume, double pitch) {
    const SampleBuffer b = buffer(sound);
    if (!b)
        return;
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    const double p = std::isfinite(pitch) ? std::clamp(pitch, -24.0, 24.0) : 0.0;
    const auto gain = static_cast<float>(v);
    const auto rate = static_cast<float>(std::exp2(p / 12.0));
    if ((isEngineRunning() || rebuildIfNeeded()) && (!m_closedForPause || reopenAfterPause())) {
        if (m_built)
            schedule(b, gain, rate);
        return;
    }
    if (!isOpening())
        return;
    // Kept for the open's outcome: the newest few, as they would take every voice anyway.
    if (m_waiting.size() == Mixer::voiceCount)
        m_waiting.erase(m_waiting.begin());
    m_waiting.push_back({b, gain, rate, m_scheduler.now()});
}

void ClickPlayer::schedule(const SampleBuffer& buffer, float volume, float rate) {
    const std::uint32_t i = m_nextNode;
    m_nextNode = (m_nextNode + 1) % Mixer::voiceCount;
    if (m_voices.schedule(i, buffer, volume, rate))
        m_output->soundQueued();
    if (m_paused)
        armPausedIdleClose();
}

bool ClickPlayer::isEngineRunning() const {
    return m_closedForPause || (!isOpening() && m_output->isRunning());
}

bool ClickPlayer::rebuildIfNeeded() {
    if (isOpening())
        return false;
    const auto now = m_scheduler.now();
    if (m_lastRebuildAttempt && now - *m_lastRebuildAttempt < throttle)
        return isEngineRunning();
    m_lastRebuildAttempt = now;
    return rebuild();
}

bool ClickPlayer::rebuild() {
    if (m_builtIn.empty() && m_buffers.empty()) {
        // BuildError::noSounds; nothing is changed.
        logFailure("engine rebuild failed: BuildError");
        return false;
    }
    m_output->close();
    m_voices.reset();
    m_closedForPause = false;
    m_built = true;
    m_nextNode = 0;
    // A failed start leaves the new engine in place, stopped.
    return openDevice();
}

bool ClickPlayer::openDevice() {
    if (!m_openInBackground) {
        std::string error;
        const bool opened = m_output->open(m_mixer, error);
        deviceOpened(opened, error);
        return opened;
    }
    // The last open's outcome has arrived, so its thread has ended or is about to.
    if (m_opener.joinable())
        m_opener.join();
    m_opening.store(true, std::memory_order_release);
    m_openWatchToken = m_scheduler.after(openingLongest, [this] {
        m_openWatchToken = 0;
        if (isOpening())
            tellOutage("no answer");
    });
    m_opener = std::thread([this, inbox = m_inbox.address()] {
        std::string error;
        const bool opened = m_output->open(m_mixer, error);
        inbox.post([this, opened, error] {
            m_opening.store(false, std::memory_order_release);
            deviceOpened(opened, error);
        });
    });
    return false;
}

void ClickPlayer::deviceOpened(bool opened, const std::string& error) {
    const auto now = m_scheduler.now();
    if (m_openWatchToken != 0) {
        m_scheduler.cancel(m_openWatchToken);
        m_openWatchToken = 0;
    }
    std::vector<WaitingSound> waiting;
    waiting.swap(m_waiting);
    if (opened) {
        m_runningSince = now;
        m_failedOpens = 0;
        m_reconnectFailures = 0;
        m_reachable.store(true, std::memory_order_release);
        bool played = false;
        for (const WaitingSound& sound : waiting) {
            if (now - sound.at >= openingPatience)
                continue;
            schedule(sound.buffer, sound.volume, sound.rate);
            played = true;
        }
        // Opened in the background for a start that a pause overtook: closed as the pause would have.
        // (An open within the call returns to its caller, which decides.)
        if (m_openInBackground && m_paused && !played)
            closeForPause();
        return;
    }
    // The engine is stopped and recovers by the rebuild rule, and by itself.
    m_lastRebuildAttempt = now;
    if (++m_failedOpens >= 2)
        tellOutage(error);
    armReconnect();
}

void ClickPlayer::tellOutage(const std::string& why) {
    if (!m_reachable.load(std::memory_order_relaxed))
        return;
    m_reachable.store(false, std::memory_order_release);
    logFailure("cannot reach the sound output (" + why + "); keys are silent until it is back");
}

void ClickPlayer::handleConfigurationChange() {
    if (!isEngineRunning() && !rebuildIfNeeded() && !isOpening())
        armReconnect();
}

void ClickPlayer::armReconnect() {
    // A lost device is tried again without waiting for a key, one attempt per second at first and
    // less often the longer it stays away; the attempts keep the once-per-second rule.
    if (m_reconnectToken != 0 || !m_lastRebuildAttempt)
        return;
    const auto delay = std::min(reconnectLongest, throttle * (1 << std::min(m_reconnectFailures, 4)));
    const auto wait = std::max(std::chrono::steady_clock::duration::zero(),
                               *m_lastRebuildAttempt + delay - m_scheduler.now());
    m_reconnectToken = m_scheduler.after(std::chrono::ceil<std::chrono::milliseconds>(wait), [this] {
        m_reconnectToken = 0;
        if (isEngineRunning()) {
            m_reconnectFailures = 0;
            return;
        }
        ++m_reconnectFailures;
        handleConfigurationChange();
        if (isEngineRunning())
            m_reconnectFailures = 0;
    });
}

void ClickPlayer::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused) {
        closeForPause();
        return;
    }
    if (m_idleCloseToken != 0) {
        m_scheduler.cancel(m_idleCloseToken);
        m_idleCloseToken = 0;
    }
    // The pause is over: keys may sound again, so the device is ready before the first one.
    if (m_closedForPause)
        reopenAfterPause();
}

void ClickPlayer::closeForPause() {
    // Only a running device is closed; a stopped engine stays stopped for the rebuild rule, and one
    // being opened is closed as its outcome arrives.
    if (isOpening() || !m_output->isRunning())
        return;
    m_output->close();
    m_voices.reset();
    m_closedForPause = true;
}

bool ClickPlayer::reopenAfterPause() {
    m_closedForPause = false;
    return openDevice();
}

void ClickPlayer::logFailure(const std::string& line) {
    // One line for a device that stays away, however often it is tried: a sound server being
    // restarted would otherwise leave a line per attempt, and may even take a stream for a moment
    // while it shuts down. A failure after the engine has run for a while is a new one.
    const auto now = m_scheduler.now();
    if (m_failureLogged && m_runningSince && m_lastFailureLog && *m_runningSince > *m_lastFailureLog &&
        now - *m_runningSince >= reconnectLongest)
        m_failureLogged = false;
    if (m_failureLogged || (m_lastFailureLog && now - *m_lastFailureLog < throttle))
        return;
    m_lastFailureLog = now;
    m_failureLogged = true;
    qCCritical(clickPlayerLog, "%s", line.c_str());
}

void ClickPlayer::armPausedIdleClose() {
    if (m_idleCloseToken != 0)
        m_scheduler.cancel(m_idleCloseToken);
    m_idleCloseToken = m_scheduler.after(pausedIdleClose, [this] {
        m_idleCloseToken = 0;
        if (!m_paused)
            return;
        if (m_mixer.activeVoices() > 0) {
            armPausedIdleClose();
            return;
        }
        closeForPause();
    });
}

}  // namespace tappino
