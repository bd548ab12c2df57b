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
#include <cmath>
#include <cstring>

#include "app/audio/Mixer.h"
#include "app/audio/PulseLibrary.h"

namespace tappino {

namespace {

// The library the first successful open() found: it stays loaded, and every call below follows such an
// open.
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
            if (m_timer != nullptr) {
                api->time_free(m_timer);
                m_timer = nullptr;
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
    m_corked.store(true, std::memory_order_release);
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
    const auto frames = [this](double milliseconds) {
        return static_cast<std::int64_t>(std::lround(m_rate * milliseconds / 1000.0));
    };
    m_sinkFrames = frames(sinkMilliseconds);
    m_marginFrames = frames(marginMilliseconds);
    m_leadFrames = frames(leadMilliseconds);
    m_lowWaterFrames = frames(lowWaterMilliseconds);
    m_corkNanoseconds = static_cast<std::int64_t>(corkMilliseconds * 1e6);
    m_mix.assign(static_cast<std::size_t>(m_leadFrames), 0.0f);
    m_base = m_mixer->committedFrame();
    m_written = m_base;
    m_mixStart = m_base;
    m_anchorFrame = m_base;
    m_anchorNs = 0;
    m_dry = false;
    m_syncing = false;
    const auto bytes = [](std::int64_t count) {
        return static_cast<std::uint32_t>(count) * std::uint32_t{sizeof(float)};
    };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.minreq = bytes(frames(requestMilliseconds));
    attr.tlength = 2 * attr.minreq + 2 * bytes(m_sinkFrames);
    // Any data starts the stream: a sound is written whole, however short.
    attr.prebuf = bytes(1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pulse().pa_stream_set_state_callback(m_stream, &PulseAudioOutput::onStreamState, this);
    pulse().pa_stream_set_underflow_callback(m_stream, &PulseAudioOutput::onUnderflow, this);
    pulse().pa_stream_set_moved_callback(m_stream, &PulseAudioOutput::onMoved, this);
    m_corked.store(true, std::memory_order_release);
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
    querySinkLatency();
    m_timer = pulse().pa_context_rttime_new(
        m_context, PA_USEC_INVALID,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            static_cast<PulseAudioOutput*>(self)->onTimer();
        },
        this);
    m_running.store(true, std::memory_order_release);
    return true;
}

void PulseAudioOutput::querySinkLatency() {
    // The sink's actual block, which may be larger than asked (a device with a fixed latency).
    bool done = false;
    struct Reply {
        PulseAudioOutput* self;
        bool* done;
    } reply{this, &done};
    pa_operation* op = pulse().pa_stream_update_timing_info(
        m_stream,
        [](pa_stream*, int, void* userdata) {
            auto* r = static_cast<Reply*>(userdata);
            *r->done = true;
            pulse().pa_threaded_mainloop_signal(r->self->m_loop, 0);
        },
        &reply);
    if (op == nullptr)
        return;
    waitFor([&done] { return done; });
    if (!done)
        pulse().pa_operation_cancel(op);
    pulse().pa_operation_unref(op);
    const pa_timing_info* info = done ? pulse().pa_stream_get_timing_info(m_stream) : nullptr;
    if (info != nullptr && info->configured_sink_usec > 0)
        m_sinkFrames = static_cast<std::int64_t>(
            std::ceil(static_cast<double>(info->configured_sink_usec) * m_rate / PA_USEC_PER_SEC));
}

void PulseAudioOutput::soundQueued() {
    if (m_wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

std::int64_t PulseAudioOutput::playedEstimate(std::int64_t nowNs) const {
    const auto elapsed = static_cast<double>(std::max<std::int64_t>(0, nowNs - m_anchorNs));
    return m_anchorFrame + static_cast<std::int64_t>(elapsed * m_rate / 1e9);
}

std::int64_t PulseAudioOutput::playTime(std::int64_t frame) const {
    return m_anchorNs + static_cast<std::int64_t>(static_cast<double>(frame - m_anchorFrame) * 1e9 / m_rate);
}

std::int64_t PulseAudioOutput::silentSince() const {
    return std::max(playTime(m_written), m_dry ? m_dryNs : 0);
}

bool PulseAudioOutput::drained(std::int64_t nowNs) const {
    return m_dry || playedEstimate(nowNs) >= m_written;
}

void PulseAudioOutput::keepMixFrom(std::int64_t from) {
    if (from <= m_mixStart)
        return;
    const std::int64_t kept = std::max<std::int64_t>(0, m_written - from);
    if (kept > 0)
        std::memmove(m_mix.data(), m_mix.data() + static_cast<std::size_t>(from - m_mixStart),
                     static_cast<std::size_t>(kept) * sizeof(float));
    m_mixStart = from;
}

bool PulseAudioOutput::writeMix(std::int64_t from, std::int64_t until) {
    until = std::min(until, m_mixStart + static_cast<std::int64_t>(m_mix.size()));
    if (until > m_written) {
        float* tail = m_mix.data() + (m_written - m_mixStart);
        const auto count = static_cast<std::size_t>(until - m_written);
        std::fill(tail, tail + count, 0.0f);
        m_mixer->mixInto(tail, m_written, count);
    }
    // The first block seeks back from the end of what was written to where the rewrite starts.
    auto offset = static_cast<std::int64_t>((from - m_written) * static_cast<std::int64_t>(sizeof(float)));
    std::int64_t at = from;
    while (at < until) {
        void* data = nullptr;
        std::size_t size = static_cast<std::size_t>(until - at) * sizeof(float);
        if (pulse().pa_stream_begin_write(m_stream, &data, &size) < 0 || data == nullptr)
            break;
        const auto count = std::min(static_cast<std::size_t>(until - at), size / sizeof(float));
        if (count == 0) {
            pulse().pa_stream_cancel_write(m_stream);
            break;
        }
        Mixer::clampInto(m_mix.data() + (at - m_mixStart), static_cast<float*>(data), count);
        if (pulse().pa_stream_write(m_stream, data, count * sizeof(float), nullptr, offset,
                                    PA_SEEK_RELATIVE) < 0)
            break;
        offset = 0;
        at += static_cast<std::int64_t>(count);
    }
    if (at == from)
        return false;
    m_written = std::max(m_written, at);
    m_writes.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void PulseAudioOutput::startSounds() {
    const std::int64_t now = steadyNanoseconds();
    const bool restart = m_corked.load(std::memory_order_relaxed) || drained(now);
    // A stream that ran dry plays the new sound at once; one that plays has it written again from just
    // after what the sink has taken.
    std::int64_t at = m_written;
    if (!restart)
        at = std::clamp(playedEstimate(now) + m_sinkFrames + m_marginFrames, m_mixer->committedFrame(),
                        m_written);
    keepMixFrom(at);
    if (!m_mixer->startQueued(at, m_mix.data(), static_cast<std::size_t>(m_written - at)))
        return;
    m_mixer->commit(at);
    const std::int64_t until = std::max(std::min(m_mixer->soundEnd(), at + m_leadFrames), m_written);
    if (until <= at || !writeMix(at, until))
        return;
    if (restart) {
        m_anchorFrame = at;
        m_anchorNs = now;
        m_dry = false;
    } else {
        resyncIfStale(now);
    }
    if (m_corked.load(std::memory_order_relaxed)) {
        // Written first, so the sound starts with the server's next read after the uncork.
        m_corked.store(false, std::memory_order_release);
        m_uncorkWrite.store(steadyNanoseconds(), std::memory_order_relaxed);
        pulse().pa_operation_unref(pulse().pa_stream_cork(m_stream, 0, nullptr, nullptr));
    }
    armTimer();
}

void PulseAudioOutput::topUp() {
    const std::int64_t now = steadyNanoseconds();
    if (m_dry) {
        // Ran dry before the sound's end (a busy machine): it goes on from where it stopped.
        const std::int64_t at = m_written;
        keepMixFrom(at);
        if (writeMix(at, std::min(m_mixer->soundEnd(), at + m_leadFrames))) {
            m_anchorFrame = at;
            m_anchorNs = now;
            m_dry = false;
        }
        return;
    }
    // No key will start a sound before what the sink may have taken by now.
    const std::int64_t floor =
        std::clamp(playedEstimate(now) + m_sinkFrames + m_marginFrames, m_mixer->committedFrame(), m_written);
    keepMixFrom(floor);
    m_mixer->commit(floor);
    writeMix(m_written, std::min(m_mixer->soundEnd(), floor + m_leadFrames));
    resyncIfStale(now);
}

void PulseAudioOutput::resyncIfStale(std::int64_t nowNs) {
    if (m_syncing || nowNs - m_anchorNs < static_cast<std::int64_t>(resyncMilliseconds * 1e6))
        return;
    if (pa_operation* op =
            pulse().pa_stream_update_timing_info(m_stream, &PulseAudioOutput::onTiming, this)) {
        m_syncing = true;
        m_syncAnchorNs = m_anchorNs;
        pulse().pa_operation_unref(op);
    }
}

void PulseAudioOutput::onTiming(pa_stream* stream, int success, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    self->m_syncing = false;
    // A start since the query has set the estimate anew; a dry or corked stream has stopped counting.
    if (success == 0 || self->m_anchorNs != self->m_syncAnchorNs || self->m_dry ||
        self->m_corked.load(std::memory_order_relaxed))
        return;
    const pa_timing_info* info = pulse().pa_stream_get_timing_info(stream);
    if (info == nullptr || info->read_index_corrupt != 0 || !info->synchronized_clocks)
        return;
    // What the sink has taken, less what it holds unplayed, had been played when the server answered.
    const std::int64_t played =
        self->m_base + info->read_index / static_cast<std::int64_t>(sizeof(float)) -
        static_cast<std::int64_t>(std::llround(static_cast<double>(info->sink_usec) * self->m_rate / 1e6));
    timeval wall{};
    pulse().pa_gettimeofday(&wall);
    const auto age = static_cast<std::int64_t>(pulse().pa_timeval_diff(&wall, &info->timestamp));
    if (played < self->m_mixer->committedFrame() - self->m_leadFrames || played > self->m_written)
        return;
    self->m_anchorFrame = played;
    self->m_anchorNs = steadyNanoseconds() - age * 1000;
}

void PulseAudioOutput::armTimer() {
    if (m_timer == nullptr)
        return;
    if (m_corked.load(std::memory_order_relaxed)) {
        pulse().pa_context_rttime_restart(m_context, m_timer, PA_USEC_INVALID);
        return;
    }
    // Topped up while a sound goes on past what was written; corked once it has stayed silent.
    std::int64_t deadline = 0;
    if (m_mixer->soundEnd() > m_written)
        deadline = m_dry ? steadyNanoseconds() : playTime(m_written - m_lowWaterFrames);
    else
        deadline = silentSince() + m_corkNanoseconds;
    // Our clock and the mainloop's are both the monotonic clock.
    pulse().pa_context_rttime_restart(m_context, m_timer,
                                      static_cast<pa_usec_t>(std::max<std::int64_t>(deadline, 0) / 1000));
}

void PulseAudioOutput::onTimer() {
    if (m_stream == nullptr || pulse().pa_stream_get_state(m_stream) != PA_STREAM_READY ||
        m_corked.load(std::memory_order_relaxed))
        return;
    const std::int64_t now = steadyNanoseconds();
    if (m_mixer->soundEnd() > m_written) {
        if (m_dry || m_written - playedEstimate(now) <= m_lowWaterFrames)
            topUp();
    } else if (drained(now) && now >= silentSince() + m_corkNanoseconds) {
        cork();
        return;
    }
    armTimer();
}

void PulseAudioOutput::cork() {
    // Nothing is queued: the stream stops without a flush, and the next sound goes on from where it ended.
    pulse().pa_operation_unref(pulse().pa_stream_cork(m_stream, 1, nullptr, nullptr));
    m_corked.store(true, std::memory_order_release);
    m_dry = false;
    m_mixer->commit(m_written);
    keepMixFrom(m_written);
    armTimer();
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
    startSounds();
}

void PulseAudioOutput::onUnderflow(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    if (self->m_corked.load(std::memory_order_relaxed))
        return;
    // Only a report of where the queue ends now counts: one written on since is old news.
    const std::int64_t index = pulse().pa_stream_get_underflow_index(stream);
    if (index < 0 || self->m_base + index / static_cast<std::int64_t>(sizeof(float)) != self->m_written)
        return;
    self->m_dry = true;
    self->m_dryNs = steadyNanoseconds();
    self->m_mixer->commit(self->m_written);
    if (self->m_mixer->soundEnd() > self->m_written) {
        self->m_underruns.fetch_add(1, std::memory_order_relaxed);
        self->topUp();
    }
    self->armTimer();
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
