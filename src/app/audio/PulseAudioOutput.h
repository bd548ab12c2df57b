#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/audio/AudioOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_io_event;
struct pa_time_event;

namespace tappino {

// The default output as a PulseAudio stream (PipeWire's pulse server answers it too): float32 mono at
// the default sink's own rate, so the server does not resample.
//
// Few, large writes, so that the server sleeps while we type. A key's sound is written whole in one go
// (up to leadMilliseconds ahead; a longer sound is topped up by our own timer), and nothing is written
// after the last sound ends: the stream runs dry, and once it has stayed silent for corkMilliseconds it
// is corked. A key that comes while sounds play does not wait behind all that is queued: the mix is
// written again from just after what the sink may have taken (our clock's estimate of the play position
// plus the sink's block and a margin), with the new sound added to what was written, so the sounds
// already playing go on sample for sample. The server's requests for data are not answered; they are
// made rare.
class PulseAudioOutput final : public AudioOutput {
  public:
    // The sink's block: a key waits for about this long. The server splits the latency asked for
    // between it and our buffer as (latency - 2 * request) / 2 = sinkMilliseconds.
    static constexpr double sinkMilliseconds = 5.0;
    // How much the sink reads between two of the server's requests for data, which we leave unanswered.
    static constexpr double requestMilliseconds = 1000.0;
    // How far ahead of the play position a sound is written, and how little is left when it is topped up.
    static constexpr double leadMilliseconds = 300.0;
    static constexpr double lowWaterMilliseconds = 100.0;
    // Beyond the sink's block, for a rewrite to reach the server before the sink reads there: a
    // rewrite that lands late loses the new sound's first frames and the cut-off one's fade, and a
    // loaded machine's server took 10 to over 17 ms to take one in. A key that comes while sounds play
    // waits about the block and this, as it waited behind a refilled buffer; one on a silent stream
    // only the block.
    static constexpr double marginMilliseconds = 20.0;
    // Silence after the last sound before the stream is corked, so typing does not cork it between keys.
    static constexpr double corkMilliseconds = 500.0;
    // While sounds play without a break, our clock's estimate of the play position is set right by the
    // server's this often: a device's clock may run a little faster or slower than ours.
    static constexpr double resyncMilliseconds = 2000.0;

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
    bool isCorked() const { return m_corked.load(std::memory_order_acquire); }
    int sampleRate() const { return m_rate; }
    // Times the stream ran dry while a sound still had samples to play.
    std::uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    // Steady-clock nanoseconds of the last uncork's first write.
    std::int64_t lastUncorkWriteNanoseconds() const { return m_uncorkWrite.load(std::memory_order_relaxed); }
    // Writes handed to the server since open().
    std::uint64_t writes() const { return m_writes.load(std::memory_order_relaxed); }

  private:
    bool connect(std::string& error);
    bool createStream(std::string& error);
    bool waitFor(const std::function<bool()>& done);
    // Waits until outcome gives true (ready) or false (failed); on failure error says why.
    bool waitReady(const std::function<std::optional<bool>()>& outcome, std::string& error);
    void querySinkLatency();
    // The play position by our clock, in the mixer's frames.
    std::int64_t playedEstimate(std::int64_t nowNs) const;
    // When the sink plays frame, by the same estimate.
    std::int64_t playTime(std::int64_t frame) const;
    // When the last sound written ends (or, if later, when the server said the stream ran dry).
    std::int64_t silentSince() const;
    bool drained(std::int64_t nowNs) const;
    // Keeps only [from, m_written) of the written mix (from not before its start).
    void keepMixFrom(std::int64_t from);
    // Renders the mix on to `until` and writes [from, until) to the server (from not after m_written).
    bool writeMix(std::int64_t from, std::int64_t until);
    void startSounds();
    void resyncIfStale(std::int64_t nowNs);
    void topUp();
    void armTimer();
    void onTimer();
    void cork();
    void lose();
    void handleWake();

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onMoved(pa_stream* stream, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    pa_time_event* m_timer = nullptr;
    int m_wakeFd = -1;
    Mixer* m_mixer = nullptr;
    int m_rate = 0;
    std::int64_t m_sinkFrames = 0;
    std::int64_t m_marginFrames = 0;
    std::int64_t m_leadFrames = 0;
    std::int64_t m_lowWaterFrames = 0;
    std::int64_t m_corkNanoseconds = 0;
    // On the mainloop thread, in the mixer's frames: the stream's frame 0, and the end of what was
    // written (the server's write index).
    std::int64_t m_base = 0;
    std::int64_t m_written = 0;
    // The unclamped mix of [m_mixStart, m_written), made once at its full size.
    std::vector<float> m_mix;
    std::int64_t m_mixStart = 0;
    // The play position estimate: the sink played m_anchorFrame at steady time m_anchorNs and goes on
    // at the stream's rate.
    std::int64_t m_anchorFrame = 0;
    std::int64_t m_anchorNs = 0;
    // The server has reported the stream dry at m_written.
    bool m_dry = false;
    std::int64_t m_dryNs = 0;
    // A timing query is on its way, asked while the estimate started at m_syncAnchorNs.
    bool m_syncing = false;
    std::int64_t m_syncAnchorNs = 0;
    bool m_timedOut = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_corked{true};
    std::atomic<std::uint64_t> m_underruns{0};
    std::atomic<std::uint64_t> m_writes{0};
    std::atomic<std::int64_t> m_uncorkWrite{0};
    std::function<void()> m_onDeviceLost;
};

}  // namespace tappino
