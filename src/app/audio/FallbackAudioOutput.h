#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/audio/AudioOutput.h"

namespace tappino {

// Tries the sound server's own output first and falls back to another (SDL) only when that does not
// open. Every open tries the first again, so a server that comes back is used again. The fallback is
// created only when needed: an unused SDL audio subsystem would keep its own thread and connection.
// Once the first has opened, only it is tried again: a server that goes away comes back.
class FallbackAudioOutput final : public AudioOutput {
  public:
    using Factory = std::function<std::unique_ptr<AudioOutput>()>;

    FallbackAudioOutput(std::unique_ptr<AudioOutput> first, Factory makeFallback);
    ~FallbackAudioOutput() override;
    FallbackAudioOutput(const FallbackAudioOutput&) = delete;
    FallbackAudioOutput& operator=(const FallbackAudioOutput&) = delete;

    bool open(Mixer& mixer, std::string& error) override;
    void close() override;
    bool isRunning() const override { return m_active != nullptr && m_active->isRunning(); }
    void soundQueued() override;
    void setDeviceLostHandler(std::function<void()> handler) override;

    // The output that is open, if any: the first, the fallback or none.
    const AudioOutput* active() const { return m_active; }
    const AudioOutput& first() const { return *m_first; }

  private:
    std::unique_ptr<AudioOutput> m_first;
    Factory m_makeFallback;
    std::unique_ptr<AudioOutput> m_fallback;
    AudioOutput* m_active = nullptr;
    bool m_firstHasOpened = false;
    std::function<void()> m_onDeviceLost;
};

}  // namespace tappino
