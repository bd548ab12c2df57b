#pragma once

#include "app/audio/ClickPlayer.h"

#include <string>
#include <vector>

namespace tappino {

// What the model needs of the audio player; the program hands it the ClickPlayer, tests a recorder.
class AppModelPlayer {
  public:
    virtual ~AppModelPlayer() = default;
    virtual void play(const std::string& sound, double volume, double pitch) = 0;
    virtual void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) = 0;
    // Sounds are paused: the player may close its device until the next sound.
    virtual void setPaused(bool paused) = 0;
};

// The program's player behind the model's interface.
class AppModelClickPlayer final : public AppModelPlayer {
  public:
    explicit AppModelClickPlayer(ClickPlayer& player) : m_player(player) {}
    void play(const std::string& sound, double volume, double pitch) override {
        m_player.play(sound, volume, pitch);
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) override {
        m_player.updateCustomSounds(sounds);
    }
    void setPaused(bool paused) override { m_player.setPaused(paused); }

  private:
    ClickPlayer& m_player;
};

}  // namespace tappino
