#pragma once

#include "app/audio/ClickPlayer.h"

#include <set>
#include <string>
#include <vector>

namespace tappino {

// What the model needs of the audio player; the program hands it the ClickPlayer, tests a recorder.
class AppModelPlayer {
  public:
    virtual ~AppModelPlayer() = default;
    virtual void play(const std::string& sound, double volume, double pitch) = 0;
    virtual void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) = 0;
    // The sound ids the settings name, whenever they change: a player that keeps custom sounds in
    // memory keeps only these (and what it previews). One that keeps everything may ignore it.
    virtual void useCustomSounds(const std::set<std::string>& ids) { (void)ids; }
    // Sounds are paused: the player may close its device until the next sound.
    virtual void setPaused(bool paused) = 0;
    // False while the sound output cannot be reached. Read on any thread, without waiting.
    virtual bool outputReachable() const { return true; }
};

// The program's player behind the model's interface. Keys play only what is ready in memory; the
// screens' plays are previews, which may wait for a custom sound to be read.
class AppModelClickPlayer final : public AppModelPlayer {
  public:
    enum class Plays { keys, previews };
    explicit AppModelClickPlayer(ClickPlayer& player, Plays plays = Plays::keys)
        : m_player(player), m_plays(plays) {}
    void play(const std::string& sound, double volume, double pitch) override {
        if (m_plays == Plays::previews)
            m_player.preview(sound, volume, pitch);
        else
            m_player.play(sound, volume, pitch);
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) override {
        m_player.updateCustomSounds(sounds);
    }
    void useCustomSounds(const std::set<std::string>& ids) override { m_player.useCustomSounds(ids); }
    void setPaused(bool paused) override { m_player.setPaused(paused); }
    bool outputReachable() const override { return m_player.outputReachable(); }

  private:
    ClickPlayer& m_player;
    Plays m_plays;
};

}  // namespace tappino
