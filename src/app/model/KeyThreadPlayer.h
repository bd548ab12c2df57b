#pragma once

#include "app/model/AppModelPlayer.h"
#include "app/system/KeyThread.h"

namespace tappino {

// The screens' side of a player that lives on the key thread: every call is carried there, in order,
// without waiting, so the player is only ever touched by the one thread that also plays the keys.
class KeyThreadPlayer final : public AppModelPlayer {
  public:
    KeyThreadPlayer(KeyThread& thread, AppModelPlayer& inner) : m_thread(thread), m_inner(inner) {}

    void play(const std::string& sound, double volume, double pitch) override {
        m_thread.post([&inner = m_inner, sound, volume, pitch] { inner.play(sound, volume, pitch); });
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) override {
        m_thread.post([&inner = m_inner, sounds] { inner.updateCustomSounds(sounds); });
    }
    void useCustomSounds(const std::set<std::string>& ids) override {
        m_thread.post([&inner = m_inner, ids] { inner.useCustomSounds(ids); });
    }
    void setPaused(bool paused) override {
        m_thread.post([&inner = m_inner, paused] { inner.setPaused(paused); });
    }
    // Published by the player: read here, never carried to the key thread and waited for.
    bool outputReachable() const override { return m_inner.outputReachable(); }

  private:
    KeyThread& m_thread;
    AppModelPlayer& m_inner;
};

}  // namespace tappino
