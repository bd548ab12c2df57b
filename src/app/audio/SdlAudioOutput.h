#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/audio/AudioOutput.h"

union SDL_Event;

namespace tappino {

struct SdlLibrary;

// The fallback output through SDL2 audio, float32 mono 44,100 Hz. SDL renders on its own thread. The
// library is loaded when the first such output is made; without it the output never opens.
class SdlAudioOutput final : public AudioOutput {
  public:
    // 256 frames (5.8 ms): a sound starts at the next period, and halving it would double the idle
    // wake-ups for 3 ms less delay.
    static constexpr int periodFrames = 256;

    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open(Mixer& mixer, std::string& error) override;
    void close() override;
    bool isRunning() const override;
    void setDeviceLostHandler(std::function<void()> handler) override;

  private:
    static void render(void* userdata, std::uint8_t* stream, int length);
    static int watchEvents(void* userdata, SDL_Event* event);

    const SdlLibrary* m_sdl = nullptr;
    bool m_initialised = false;
    bool m_watching = false;
    std::atomic<std::uint32_t> m_device{0};
    std::function<void()> m_onDeviceLost;
};

}  // namespace tappino
