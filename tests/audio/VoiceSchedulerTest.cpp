/*
 * Tests that the voice scheduler keeps sample buffers alive while the mixer may still read them,
 * refuses commands when the mixer's queue is full, and frees everything on reset. Each test pairs
 * a Mixer with a VoiceScheduler, schedules buffers, renders blocks from the mixer and then calls
 * collect(). A weak pointer to each buffer shows whether anything still holds it, so a test can
 * tell exactly when a buffer was released.
 */
#include "app/audio/VoiceScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tappino {
namespace {

using Watch = std::weak_ptr<const SampleData>;

// Every frame holds the same value, so any rendered sample shows which buffer is playing at gain
// 1.0: 0.5 by default, 0.25 for the replacement.
SampleBuffer buffer(std::size_t frames, float value = 0.5f) {
    return makeSampleBuffer(std::vector<float>(frames, value));
}

// Schedules a buffer only the scheduler holds; the watch tells when it has been freed.
Watch scheduleOwned(VoiceScheduler& scheduler, std::uint32_t voice, bool& accepted) {
    // b is a local, so once this returns the scheduler is the only owner left and the watch
    // expires as soon as the scheduler drops it.
    auto b = buffer(1000);
    Watch watch = b;
    accepted = scheduler.schedule(voice, b, 1.0f, 1.0f);
    return watch;
}

TEST(VoiceScheduler, KeepsAReplacedBufferAliveUntilTheMixerHasMovedPastItAndItsFadeHasEnded) {
    Mixer mixer;
    VoiceScheduler scheduler(mixer);
    bool accepted = false;
    const Watch first = scheduleOwned(scheduler, 0, accepted);
    ASSERT_TRUE(accepted);
    std::vector<float> out(64);
    mixer.render(out.data(), out.size());
    // Same voice 0 with a different level, so this cuts off the first buffer.
    ASSERT_TRUE(scheduler.schedule(0, buffer(1000, 0.25f), 1.0f, 1.0f));
    scheduler.collect();
    EXPECT_FALSE(first.expired()) << "the mixer has not yet taken the command that replaces it";
    // The cut-off sound fades out over more than one short block and is read until the fade ends.
    std::vector<float> block(Mixer::voiceCount);
    // A block of voiceCount frames must be shorter than the fade, or the fade would end inside
    // this render and the next check would prove nothing.
    ASSERT_LT(block.size(), mixer.stealFadeFrames());
    mixer.render(block.data(), block.size());
    scheduler.collect();
    EXPECT_FALSE(first.expired()) << "still read by the fade";
    // Two more 64-frame blocks carry the mixer past the end of the fade. The first sample of the
    // last block then holds only the new buffer's 0.25, with nothing of the old 0.5 mixed in.
    mixer.render(out.data(), out.size());
    mixer.render(out.data(), out.size());
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    scheduler.collect();
    EXPECT_TRUE(first.expired());
    // Nothing is left waiting to be freed once the mixer has let go of the old buffer.
    EXPECT_EQ(scheduler.retiredCount(), 0u);
}

TEST(VoiceScheduler, RefusesWhenTheQueueIsFullWithoutHoldingTheBuffer) {
    Mixer mixer;
    VoiceScheduler scheduler(mixer);
    const auto b = buffer(10);
    // queueCapacity - 1 commands are accepted, so the test expects the next one to be refused. All
    // of them share one buffer and the voices cycle modulo voiceCount.
    for (std::size_t i = 0; i + 1 < Mixer::queueCapacity; ++i)
        ASSERT_TRUE(scheduler.schedule(static_cast<std::uint32_t>(i % Mixer::voiceCount), b, 1.0f, 1.0f));
    bool accepted = true;
    const Watch extra = scheduleOwned(scheduler, 0, accepted);
    EXPECT_FALSE(accepted);
    // An expired watch shows that the refused call kept no reference to the buffer.
    EXPECT_TRUE(extra.expired());
}

TEST(VoiceScheduler, ResetReleasesEverythingAndSilences) {
    Mixer mixer;
    VoiceScheduler scheduler(mixer);
    bool accepted = false;
    const Watch held = scheduleOwned(scheduler, 3, accepted);
    // Reset comes before any render, so the buffer is freed without the mixer ever having taken
    // the command.
    scheduler.reset();
    EXPECT_TRUE(held.expired());
    // Prefilling with 1.0 shows that render writes silence instead of leaving the block untouched.
    std::vector<float> out(16, 1.0f);
    mixer.render(out.data(), out.size());
    EXPECT_EQ(out[0], 0.0f);
    ASSERT_TRUE(scheduler.schedule(3, buffer(10), 1.0f, 1.0f));  // numbering goes on after a reset
    mixer.render(out.data(), out.size());
    // 0.5 at gain 1.0 shows that the voice plays again after the reset.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

}  // namespace
}  // namespace tappino
