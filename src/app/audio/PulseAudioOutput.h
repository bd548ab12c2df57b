#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/audio/AudioOutput.h"
#include "app/audio/MixTail.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_io_event;
struct pa_time_event;

namespace tappino {

// The default output as a PulseAudio stream (PipeWire's pulse server answers it too): float32 mono at
// the default sink's own rate, so the server does not resample. Once the last sound has been played
// out the stream rests: its buffered silence is dropped and nothing is written, so neither side wakes,
// and a sound queued meanwhile is written at once and starts with the sink's next block. A sound queued
// while the stream plays is added into the part of the buffer the sink has not played yet, from just
// after the play position, and that part is written again over what the server holds (see
// rewriteAhead()): it does not wait behind the buffer. After `restMilliseconds` of rest the stream is
// corked, so that the server may suspend the sink. Corking between the keys of a typing burst would
// cost the server three operations per key instead of one.
class PulseAudioOutput final : public AudioOutput {
  public:
    // The latency asked of the server and its refill threshold. The server gives the sink's block
    // (latency - 2 * refill) / 2 = 5 ms and our buffer the rest, 25 ms, and asks for more once the
    // buffer is down to 15 ms, the slack before an underrun on a busy machine (smaller buffers underran
    // several times a second under load). A key on a corked or resting stream waits only for the sink.
    // Each request is answered with at least `stepMilliseconds`, so the server asks every 20 ms rather
    // than every 10 while sounds play, which halves its work. The server would not take a larger refill
    // threshold without a buffer of twice that (45 ms).
    static constexpr double latencyMilliseconds = 30.0;
    static constexpr double refillMilliseconds = 10.0;
    static constexpr double stepMilliseconds = 20.0;
    static constexpr int restMilliseconds = 1000;
    // How far after the server's read position a sound queued while the stream plays starts: the
    // sink's block (5 ms, see above), by which that position jumps ahead, and a millisecond for the
    // rewrite to reach the server. A rewrite later than that loses the new sound's first frames (the
    // sounds it overlays play on unchanged), so this is the only wait such a key adds.
    static constexpr double rewriteLeadMilliseconds = 6.0;
    // How old the server's report of the play position may get while sounds play before it is asked
    // again: our clock and the sink's drift apart by up to a millisecond a second.
    static constexpr int timingRefreshMilliseconds = 250;

    PulseAudioOutput();
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    bool open(Mixer& mixer, std::string& error) override;
    void close() override;
    bool isRunning() const override { return m_running.load(std::memory_order_acquire); }
    void soundQueued() override;
    void setDeviceLostHandler(std::function<void()> handler) override;

    // For tests and measurements.
    bool isCorked() const { return m_state.load(std::memory_order_acquire) == State::corked; }
    // Uncorked with nothing buffered, between the sounds of a burst.
    bool isResting() const { return m_state.load(std::memory_order_acquire) == State::resting; }
    int sampleRate() const { return m_rate; }
    std::uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    // Blocks written to the server since the stream opened.
    std::uint64_t writes() const { return m_writes.load(std::memory_order_relaxed); }
    // Of those, the stretches written again with a sound added.
    std::uint64_t rewrites() const { return m_rewrites.load(std::memory_order_relaxed); }
    // Steady-clock nanoseconds of the first write after the last uncork or rest.
    std::int64_t lastStartWriteNanoseconds() const { return m_startWrite.load(std::memory_order_relaxed); }

  private:
    enum class State { playing, resting, corked };

    bool connect(std::string& error);
    bool createStream(std::string& error);
    bool waitFor(const std::function<bool()>& done);
    // Waits until outcome gives true (ready) or false (failed); on failure error says why.
    bool waitReady(const std::function<std::optional<bool>()>& outcome, std::string& error);
    void renderInto(std::size_t bytes);
    void afterRender(std::size_t frames, std::size_t trailingSilence);
    // Adds the queued sounds into the buffered part the sink has not reached and writes it again;
    // false when where the sink plays is not known or nothing is left ahead of it.
    bool rewriteAhead();
    // Frames written that the sink has yet to play, less the lead: how far back a rewrite goes.
    std::size_t framesAhead() const;
    // Asks the server where it plays; the answer is used once it reflects the latest start.
    void askTiming();
    static void onTiming(pa_stream* stream, int success, void* self);
    // Writes the first block of a sound on a resting or corked stream, and uncorks a corked one.
    void start();
    void rest();
    void writeFirstBlock();
    void lose();
    void handleWake();

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onMoved(pa_stream* stream, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    // Corks the stream once it has rested for restMilliseconds.
    pa_time_event* m_restTimer = nullptr;
    int m_wakeFd = -1;
    Mixer* m_mixer = nullptr;
    int m_rate = 0;
    std::size_t m_targetFrames = 0;
    std::size_t m_stepFrames = 0;
    // Silent frames written since the last sound's last sample.
    std::size_t m_silentFrames = 0;
    // The mix written lately, before the clamp, and the clamped copy of a rewrite.
    MixTail m_tail;
    std::vector<float> m_rewrite;
    // Timing queries asked, answered, and the count asked by the latest start: an answer to an earlier
    // one describes a stream since flushed.
    std::uint64_t m_timingAsked = 0;
    std::uint64_t m_timingAnswered = 0;
    std::uint64_t m_timingSinceStart = 0;
    std::int64_t m_timingAskedAt = 0;
    bool m_timedOut = false;
    std::atomic<bool> m_running{false};
    // Written and read on the mainloop's thread; read by tests.
    std::atomic<State> m_state{State::corked};
    std::atomic<std::uint64_t> m_underruns{0};
    std::atomic<std::uint64_t> m_writes{0};
    std::atomic<std::uint64_t> m_rewrites{0};
    std::atomic<std::int64_t> m_startWrite{0};
    std::function<void()> m_onDeviceLost;
};

}  // namespace tappino
