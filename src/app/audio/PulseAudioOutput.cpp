#include "app/audio/PulseAudioOutput.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "app/audio/Mixer.h"
#include "app/audio/PulseLibrary.h"

namespace tappino {

namespace {

// The library the first successful open() found; it stays loaded, and every call below follows that open.
std::atomic<const PulseLibrary*> loadedPulse{nullptr};

const PulseLibrary& pulse() {
    return *loadedPulse.load(std::memory_order_acquire);
}

// How long open() waits for the server before it counts as not answering.
constexpr pa_usec_t answerTimeout = 3 * PA_USEC_PER_SEC;

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds the mainloop's lock for a scope on a thread other than the mainloop's.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) {
        pulse().pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pulse().pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* m_loop;
};

// Runs on the mainloop thread. A busy machine would otherwise leave the thread that writes a key's
// sound waiting behind ordinary work for tens of milliseconds: it asks for the lowest real-time
// priority, or failing that a higher nice level. It sleeps unless a sound is queued or playing, and
// where neither is allowed it simply keeps the normal priority.
void raiseThreadPriority(pa_mainloop_api*, void*) {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0)
        return;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -11);
}

}  // namespace

PulseAudioOutput::PulseAudioOutput() = default;

PulseAudioOutput::~PulseAudioOutput() {
    close();
}

void PulseAudioOutput::setDeviceLostHandler(std::function<void()> handler) {
    m_onDeviceLost = std::move(handler);
}

bool PulseAudioOutput::open(Mixer& mixer, std::string& error) {
    const PulseLibrary* library = PulseLibrary::shared();
    if (library == nullptr) {
        close();
        error = "libpulse is not available";
        return false;
    }
    loadedPulse.store(library, std::memory_order_release);
    close();
    m_mixer = &mixer;
    m_loop = pulse().pa_threaded_mainloop_new();
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_loop == nullptr || m_wakeFd < 0) {
        error = "cannot create the mainloop";
        close();
        return false;
    }
    pa_mainloop_api* api = pulse().pa_threaded_mainloop_get_api(m_loop);
    m_wakeEvent = api->io_new(
        api, m_wakeFd, PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
            static_cast<PulseAudioOutput*>(self)->handleWake();
        },
        this);
    if (pulse().pa_threaded_mainloop_start(m_loop) < 0) {
        error = "cannot start the mainloop";
        close();
        return false;
    }
    bool ok = false;
    {
        LoopLock lock(m_loop);
        pulse().pa_mainloop_api_once(api, &raiseThreadPriority, nullptr);
        ok = connect(error) && createStream(error);
    }
    if (!ok) {
        close();
        return false;
    }
    return true;
}

void PulseAudioOutput::close() {
    if (m_loop != nullptr) {
        {
            LoopLock lock(m_loop);
            m_running.store(false, std::memory_order_release);
            if (m_stream != nullptr) {
                pulse().pa_stream_set_state_callback(m_stream, nullptr, nullptr);
                pulse().pa_stream_set_write_callback(m_stream, nullptr, nullptr);
                pulse().pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
                pulse().pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
                pulse().pa_stream_disconnect(m_stream);
                pulse().pa_stream_unref(m_stream);
                m_stream = nullptr;
            }
            if (m_context != nullptr) {
                pulse().pa_context_set_state_callback(m_context, nullptr, nullptr);
                pulse().pa_context_disconnect(m_context);
                pulse().pa_context_unref(m_context);
                m_context = nullptr;
            }
            pa_mainloop_api* api = pulse().pa_threaded_mainloop_get_api(m_loop);
            if (m_wakeEvent != nullptr) {
                api->io_free(m_wakeEvent);
                m_wakeEvent = nullptr;
            }
            if (m_restTimer != nullptr) {
                api->time_free(m_restTimer);
                m_restTimer = nullptr;
            }
        }
        // Joins the mainloop thread: from here on the mixer is no longer read.
        pulse().pa_threaded_mainloop_stop(m_loop);
        pulse().pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    m_running.store(false, std::memory_order_release);
    m_state.store(State::corked, std::memory_order_release);
    m_mixer = nullptr;
}

bool PulseAudioOutput::waitFor(const std::function<bool()>& done) {
    m_timedOut = false;
    pa_mainloop_api* api = pulse().pa_threaded_mainloop_get_api(m_loop);
    timeval deadline{};
    pulse().pa_timeval_add(pulse().pa_gettimeofday(&deadline), answerTimeout);
    pa_time_event* timer = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
            auto* self = static_cast<PulseAudioOutput*>(userdata);
            self->m_timedOut = true;
            pulse().pa_threaded_mainloop_signal(self->m_loop, 0);
        },
        this);
    while (!done() && !m_timedOut)
        pulse().pa_threaded_mainloop_wait(m_loop);
    api->time_free(timer);
    return done();
}

bool PulseAudioOutput::connect(std::string& error) {
    pa_proplist* props = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tappino");
    pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "app.tappino.Tappino");
    m_context =
        pulse().pa_context_new_with_proplist(pulse().pa_threaded_mainloop_get_api(m_loop), "Tappino", props);
    pulse().pa_proplist_free(props);
    if (m_context == nullptr) {
        error = "cannot create a context";
        return false;
    }
    pulse().pa_context_set_state_callback(m_context, &PulseAudioOutput::onContextState, this);
    if (pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pulse().pa_strerror(pulse().pa_context_errno(m_context));
        return false;
    }
    return waitReady(
        [this]() -> std::optional<bool> {
            const pa_context_state_t state = pulse().pa_context_get_state(m_context);
            if (!PA_CONTEXT_IS_GOOD(state))
                return false;
            return state == PA_CONTEXT_READY ? std::optional<bool>(true) : std::nullopt;
        },
        error);
}

bool PulseAudioOutput::waitReady(const std::function<std::optional<bool>()>& outcome, std::string& error) {
    std::optional<bool> result;
    waitFor([&] {
        result = outcome();
        return result.has_value();
    });
    if (result == true)
        return true;
    error = result ? pulse().pa_strerror(pulse().pa_context_errno(m_context))
                   : "the sound server does not answer";
    return false;
}

bool PulseAudioOutput::createStream(std::string& error) {
    // The default sink's rate: a stream at that rate is mixed without a resampler in the server.
    struct Query {
        PulseAudioOutput* self;
        std::uint32_t rate = 0;
        bool done = false;
    } query{this};
    pa_operation* op = pulse().pa_context_get_sink_info_by_name(
        m_context, "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
            auto* q = static_cast<Query*>(userdata);
            if (eol == 0 && info != nullptr)
                q->rate = info->sample_spec.rate;
            if (eol != 0) {
                q->done = true;
                pulse().pa_threaded_mainloop_signal(q->self->m_loop, 0);
            }
        },
        &query);
    if (op != nullptr) {
        waitFor([&query] { return query.done; });
        if (!query.done)
            pulse().pa_operation_cancel(op);
        pulse().pa_operation_unref(op);
    }
    m_rate = query.rate >= 8000 && query.rate <= 384000 ? static_cast<int>(query.rate) : 48000;
    m_mixer->setOutputRate(m_rate);

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(m_rate), 1};
    m_stream = pulse().pa_stream_new(m_context, "Key sounds", &spec, nullptr);
    if (m_stream == nullptr) {
        error = pulse().pa_strerror(pulse().pa_context_errno(m_context));
        return false;
    }
    m_targetFrames = static_cast<std::size_t>(m_rate * latencyMilliseconds / 1000.0);
    const auto refillFrames = static_cast<std::size_t>(m_rate * refillMilliseconds / 1000.0);
    m_stepFrames = static_cast<std::size_t>(m_rate * stepMilliseconds / 1000.0);
    const auto bytes = [](std::size_t frames) { return static_cast<std::uint32_t>(frames * sizeof(float)); };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes(m_targetFrames);
    attr.prebuf = bytes(m_targetFrames);
    attr.minreq = bytes(refillFrames);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pulse().pa_stream_set_state_callback(m_stream, &PulseAudioOutput::onStreamState, this);
    pulse().pa_stream_set_write_callback(m_stream, &PulseAudioOutput::onWrite, this);
    pulse().pa_stream_set_underflow_callback(m_stream, &PulseAudioOutput::onUnderflow, this);
    pulse().pa_stream_set_moved_callback(m_stream, &PulseAudioOutput::onMoved, this);
    m_state.store(State::corked, std::memory_order_release);
    m_silentFrames = 0;
    // The server splits the latency between the sink's block and our buffer (see the header).
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pulse().pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        error = pulse().pa_strerror(pulse().pa_context_errno(m_context));
        return false;
    }
    const bool ready = waitReady(
        [this]() -> std::optional<bool> {
            const pa_stream_state_t state = pulse().pa_stream_get_state(m_stream);
            if (!PA_STREAM_IS_GOOD(state))
                return false;
            return state == PA_STREAM_READY ? std::optional<bool>(true) : std::nullopt;
        },
        error);
    if (!ready)
        return false;
    // The server may have adjusted the target; the first block after an uncork fills what it chose.
    if (const pa_buffer_attr* actual = pulse().pa_stream_get_buffer_attr(m_stream); actual != nullptr)
        m_targetFrames = actual->tlength / sizeof(float);
    m_running.store(true, std::memory_order_release);
    return true;
}

void PulseAudioOutput::soundQueued() {
    if (m_wakeFd < 0)
        return;
    // A playing stream takes the sound in at its next refill, which starts at the same place in the
    // stream as a write now would: waking the thread would only add a write for the server. Paired
    // with the fence in rest(): either this sees the stream resting, or rest() sees the sound queued.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_state.load(std::memory_order_relaxed) == State::playing)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void PulseAudioOutput::renderInto(std::size_t bytes) {
    const std::size_t frames = bytes / sizeof(float);
    if (frames == 0)
        return;
    void* data = nullptr;
    std::size_t size = frames * sizeof(float);
    if (pulse().pa_stream_begin_write(m_stream, &data, &size) < 0 || data == nullptr)
        return;
    const std::size_t got = std::min(frames, size / sizeof(float));
    auto* samples = static_cast<float*>(data);
    m_mixer->render(samples, got);
    // The frames after the last sound's end: a sound that ends inside this block leaves only the rest
    // of the block silent (read before the write, which hands the block over).
    std::size_t silent = 0;
    if (m_mixer->activeVoices() == 0)
        while (silent < got && samples[got - 1 - silent] == 0.0f)
            ++silent;
    pulse().pa_stream_write(m_stream, data, got * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    m_writes.fetch_add(1, std::memory_order_relaxed);
    afterRender(got, silent);
}

void PulseAudioOutput::afterRender(std::size_t frames, std::size_t trailingSilence) {
    if (m_mixer->activeVoices() > 0) {
        m_silentFrames = 0;
        return;
    }
    const std::size_t before = m_silentFrames;
    m_silentFrames = trailingSilence == frames ? m_silentFrames + frames : trailingSilence;
    // The server asks once it holds a refill less than the buffer. If a whole buffer of silence had been
    // written before this, it has read a refill past the sound's last sample: only silence is left.
    if (before >= m_targetFrames)
        rest();
}

void PulseAudioOutput::rest() {
    // Only silence is buffered: dropped, so that the next sound starts with the sink's next block
    // rather than behind it. The stream runs dry; with the buffer's prebuffering it waits for a full
    // block again before it plays.
    pulse().pa_operation_unref(pulse().pa_stream_flush(m_stream, nullptr, nullptr));
    m_state.store(State::resting, std::memory_order_release);
    // A sound queued while the stream was still playing did not wake us (see soundQueued()).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_mixer->hasQueued()) {
        start();
        return;
    }
    pa_mainloop_api* api = pulse().pa_threaded_mainloop_get_api(m_loop);
    timeval deadline{};
    pulse().pa_timeval_add(pulse().pa_gettimeofday(&deadline),
                           static_cast<pa_usec_t>(restMilliseconds) * PA_USEC_PER_MSEC);
    if (m_restTimer != nullptr) {
        api->time_restart(m_restTimer, &deadline);
        return;
    }
    m_restTimer = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
            auto* self = static_cast<PulseAudioOutput*>(userdata);
            if (self->m_state.load(std::memory_order_relaxed) != State::resting || self->m_stream == nullptr)
                return;
            // A long rest: corked, so that the server can let the sink sleep.
            pulse().pa_operation_unref(pulse().pa_stream_cork(self->m_stream, 1, nullptr, nullptr));
            self->m_state.store(State::corked, std::memory_order_release);
        },
        this);
}

void PulseAudioOutput::start() {
    const bool corked = m_state.load(std::memory_order_relaxed) == State::corked;
    m_state.store(State::playing, std::memory_order_release);
    writeFirstBlock();
    if (corked)
        pulse().pa_operation_unref(pulse().pa_stream_cork(m_stream, 0, nullptr, nullptr));
}

void PulseAudioOutput::writeFirstBlock() {
    // A whole block, which the server waits for before it plays: the sound starts with its next read.
    m_silentFrames = 0;
    renderInto(m_targetFrames * sizeof(float));
    m_startWrite.store(steadyNanoseconds(), std::memory_order_relaxed);
}

void PulseAudioOutput::lose() {
    if (!m_running.exchange(false, std::memory_order_acq_rel))
        return;
    if (m_onDeviceLost)
        m_onDeviceLost();
}

void PulseAudioOutput::handleWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
    if (m_stream == nullptr || pulse().pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    if (m_state.load(std::memory_order_relaxed) != State::playing) {
        start();
        return;
    }
    // Started meanwhile, by rest() or an earlier wake: whatever room the buffer has is filled now.
    const std::size_t room = pulse().pa_stream_writable_size(m_stream);
    if (room != static_cast<std::size_t>(-1))
        renderInto(room);
}

void PulseAudioOutput::onWrite(pa_stream*, std::size_t bytes, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    // A resting or corked stream is asked for data after the flush; it stays empty until the next sound.
    if (self->m_state.load(std::memory_order_relaxed) != State::playing)
        return;
    // More than asked for: the server then waits a whole step before it asks again.
    self->renderInto(std::max(bytes, self->m_stepFrames * sizeof(float)));
}

void PulseAudioOutput::onUnderflow(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    // A resting stream runs dry on purpose.
    if (self->m_state.load(std::memory_order_relaxed) != State::resting)
        self->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

void PulseAudioOutput::onMoved(pa_stream*, void* userdata) {
    // Another sink may run at another rate: the player opens the output again at the new sink's.
    static_cast<PulseAudioOutput*>(userdata)->lose();
}

void PulseAudioOutput::onContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    if (!PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(context)))
        self->lose();
    pulse().pa_threaded_mainloop_signal(self->m_loop, 0);
}

void PulseAudioOutput::onStreamState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    if (!PA_STREAM_IS_GOOD(pulse().pa_stream_get_state(stream)))
        self->lose();
    pulse().pa_threaded_mainloop_signal(self->m_loop, 0);
}

}  // namespace tappino
