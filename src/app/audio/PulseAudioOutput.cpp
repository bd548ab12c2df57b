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
#include "app/audio/PulseAudioCalls.h"

namespace tappino {

namespace {

std::atomic<const PulseLibrary*> loadedPulse{nullptr};

// How long open() waits for the server before it counts as not answering.
constexpr pa_usec_t answerTimeout = 3 * PA_USEC_PER_SEC;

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

const PulseLibrary& pulse() {
    return *loadedPulse.load(std::memory_order_acquire);
}

void usePulse(const PulseLibrary& library) {
    loadedPulse.store(&library, std::memory_order_release);
}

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
    usePulse(*library);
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
    // Room for all the stream may hold written ahead of the sink: a full buffer and a step past it.
    m_tail.reserve(2 * (m_targetFrames + m_stepFrames));
    m_rewrite.assign(m_tail.capacity(), 0.0f);
    m_timingAsked = m_timingAnswered = m_timingSinceStart = 0;
    m_timingAskedAt = 0;
    m_running.store(true, std::memory_order_release);
    return true;
}

void PulseAudioOutput::lose() {
    if (!m_running.exchange(false, std::memory_order_acq_rel))
        return;
    if (m_onDeviceLost)
        m_onDeviceLost();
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
