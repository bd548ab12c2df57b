#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/AudioOutput.h"
#include "app/audio/Mixer.h"

namespace tappino {

// An output the test drives by hand: it renders when asked and can fail or lose its device.
class RecordingOutput final : public AudioOutput {
  public:
    struct State {
        bool failOpen = false;
        bool running = false;
        int opens = 0;
        int queued = 0;
        Mixer* mixer = nullptr;
        std::function<void()> onLost;

        std::vector<float> render(std::size_t frames) {
            std::vector<float> out(frames, 0.0f);
            if (running && mixer != nullptr)
                mixer->render(out.data(), frames);
            return out;
        }
        // The device goes away; the notice comes from another thread, as the sound system's does.
        void loseDevice() {
            running = false;
            std::thread([this] { onLost(); }).join();
        }
    };

    explicit RecordingOutput(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool open(Mixer& mixer, std::string& error) override {
        ++m_state->opens;
        if (m_state->failOpen) {
            error = "no device";
            return false;
        }
        m_state->mixer = &mixer;
        m_state->running = true;
        return true;
    }
    void close() override {
        m_state->running = false;
        m_state->mixer = nullptr;
    }
    bool isRunning() const override { return m_state->running; }
    void soundQueued() override { ++m_state->queued; }
    void setDeviceLostHandler(std::function<void()> handler) override {
        m_state->onLost = std::move(handler);
    }

  private:
    std::shared_ptr<State> m_state;
};

}  // namespace tappino
