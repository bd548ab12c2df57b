// The stream's side of the PulseAudio output: what is written when, on the mainloop's thread. The
// connection, the stream's creation and its loss are in PulseAudioOutput.cpp.
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/audio/Mixer.h"
#include "app/audio/PulseAudioCalls.h"
#include "app/audio/PulseAudioOutput.h"

namespace tappino {

namespace {

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t microseconds(const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec;
}

}  // namespace

void PulseAudioOutput::soundQueued() {
    if (m_wakeFd < 0)
        return;
    // Always woken: a resting stream writes the sound as its first block, a playing one adds it into
    // what the sink has yet to play. Either way the sound does not wait for the next refill.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void PulseAudioOutput::renderInto(std::size_t bytes) {
    const std::size_t frames = std::min(bytes / sizeof(float), m_tail.capacity());
    if (frames == 0)
        return;
    void* data = nullptr;
    std::size_t size = frames * sizeof(float);
    if (pulse().pa_stream_begin_write(m_stream, &data, &size) < 0 || data == nullptr)
        return;
    const std::size_t got = std::min(frames, size / sizeof(float));
    auto* samples = static_cast<float*>(data);
    float* sum = m_tail.append(got);
    m_mixer->mix(sum, got);
    Mixer::clamp(sum, samples, got);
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

bool PulseAudioOutput::rewriteAhead() {
    const std::size_t span = std::min(framesAhead(), m_tail.size());
    if (span == 0)
        return false;
    // The stretch from just after the play position to the end of what was written, with the new
    // sounds added from its start. The sounds already in it stay sample for sample what they were,
    // and one that a new sound cuts off fades out only after it: if the sink has read past the
    // stretch's start by the time the rewrite arrives, the switch from the old data to the new one
    // is still seamless, and only the new sounds lose their first frames.
    float* sum = m_tail.last(span);
    m_mixer->mixArrivals(sum, span);
    Mixer::clamp(sum, m_rewrite.data(), span);
    // Relative to the end of what was written, which the server's request accounting keeps too.
    const auto bytes = static_cast<std::int64_t>(span * sizeof(float));
    pulse().pa_stream_write(m_stream, m_rewrite.data(), span * sizeof(float), nullptr, -bytes,
                            PA_SEEK_RELATIVE);
    m_writes.fetch_add(1, std::memory_order_relaxed);
    m_rewrites.fetch_add(1, std::memory_order_relaxed);
    if (m_mixer->activeVoices() > 0) {
        m_silentFrames = 0;
    } else {
        // A new sound that ended inside the stretch: the silence counts from its last sample.
        std::size_t silent = 0;
        while (silent < span && m_rewrite[span - 1 - silent] == 0.0f)
            ++silent;
        if (silent < span)
            m_silentFrames = silent;
    }
    return true;
}

std::size_t PulseAudioOutput::framesAhead() const {
    // Only an answer asked for since the latest start describes the stream as it plays now.
    if (m_timingAnswered < m_timingSinceStart)
        return 0;
    const pa_timing_info* timing = pulse().pa_stream_get_timing_info(m_stream);
    if (timing == nullptr || timing->write_index_corrupt || timing->read_index_corrupt)
        return 0;
    timeval now{};
    pulse().pa_gettimeofday(&now);
    const std::int64_t elapsed = microseconds(now) - microseconds(timing->timestamp);
    if (elapsed < 0 || elapsed > 4 * timingRefreshMilliseconds * 1000)
        return 0;
    // The server's read index, where its sink has taken data up to, moves on at the sink's rate from
    // the report, in jumps of up to a sink block ahead of what is heard. A rewrite from before it
    // would rely on the sink rewinding, which drops what it cannot take back: the lead keeps the
    // new sound after it. A report taken before the sink started the stream overstates the
    // position, which only moves the new sound later.
    const double rate = m_rate / 1e6;
    const double taken =
        static_cast<double>(timing->read_index) / sizeof(float) + static_cast<double>(elapsed) * rate;
    const double start = taken + rewriteLeadMilliseconds * 1000.0 * rate;
    const double ahead = static_cast<double>(timing->write_index) / sizeof(float) - start;
    return ahead > 0.0 ? static_cast<std::size_t>(ahead) : 0;
}

void PulseAudioOutput::askTiming() {
    m_timingAskedAt = steadyNanoseconds();
    pa_operation* op = pulse().pa_stream_update_timing_info(m_stream, &PulseAudioOutput::onTiming, this);
    if (op == nullptr)
        return;
    pulse().pa_operation_unref(op);
    ++m_timingAsked;
}

void PulseAudioOutput::onTiming(pa_stream*, int, void* userdata) {
    // Answers come in the order asked; a failed one leaves the last report, flagged if it is stale.
    ++static_cast<PulseAudioOutput*>(userdata)->m_timingAnswered;
}

void PulseAudioOutput::rest() {
    // Only silence is buffered: dropped, so that the next sound starts with the sink's next block
    // rather than behind it. The stream runs dry; with the buffer's prebuffering it waits for a full
    // block again before it plays.
    pulse().pa_operation_unref(pulse().pa_stream_flush(m_stream, nullptr, nullptr));
    m_tail.clear();
    m_state.store(State::resting, std::memory_order_release);
    // A sound queued since the last write, whose wake is still on its way.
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
    // Where the sink plays, for the keys of this burst; the server answers after the write.
    askTiming();
    m_timingSinceStart = m_timingAsked;
}

void PulseAudioOutput::writeFirstBlock() {
    // A whole block, which the server waits for before it plays: the sound starts with its next read.
    m_silentFrames = 0;
    renderInto(m_targetFrames * sizeof(float));
    m_startWrite.store(steadyNanoseconds(), std::memory_order_relaxed);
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
    if (!m_mixer->hasQueued() || rewriteAhead())
        return;
    // Where the sink plays is not known yet, or it has nearly played all that was written: whatever
    // room the buffer has is filled now, and the next refill takes in what is left.
    const std::size_t room = pulse().pa_stream_writable_size(m_stream);
    if (room != static_cast<std::size_t>(-1))
        renderInto(room);
}

void PulseAudioOutput::onWrite(pa_stream*, std::size_t bytes, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    // A resting or corked stream is asked for data after the flush; it stays empty until the next sound.
    if (self->m_state.load(std::memory_order_relaxed) != State::playing)
        return;
    // A key whose wake has not been handled yet goes into what is buffered, not behind it.
    if (self->m_mixer->hasQueued())
        self->rewriteAhead();
    if (steadyNanoseconds() - self->m_timingAskedAt > std::int64_t{timingRefreshMilliseconds} * 1000000)
        self->askTiming();
    // More than asked for: the server then waits a whole step before it asks again.
    self->renderInto(std::max(bytes, self->m_stepFrames * sizeof(float)));
}

void PulseAudioOutput::onUnderflow(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseAudioOutput*>(userdata);
    // A resting stream runs dry on purpose.
    if (self->m_state.load(std::memory_order_relaxed) == State::resting)
        return;
    self->m_underruns.fetch_add(1, std::memory_order_relaxed);
    // The sink stopped: the position reported before is no longer where it plays.
    self->m_timingAskedAt = 0;
}

}  // namespace tappino
