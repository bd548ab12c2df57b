#pragma once

#include <functional>
#include <string>

namespace tappino {

class Mixer;

// The device the mixer renders into: float32, one channel, at the rate the output tells the mixer when
// it opens. The player talks to the sound system only through this, so tests can hand it an output
// that records instead.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Opens the default output and starts pulling samples from mixer. On failure returns false with a
    // description in error and leaves the output closed.
    virtual bool open(Mixer& mixer, std::string& error) = 0;

    // Stops pulling samples; once it returns the mixer is no longer read.
    virtual void close() = 0;

    // True while the device is open and rendering.
    virtual bool isRunning() const = 0;

    // A sound has been queued on the mixer (the player's thread, never blocks). An output that stops while
    // silent starts again here and writes the sound at once instead of at its next refill.
    virtual void soundQueued() {}

    // Called, on any thread, when the open device is lost (unplugged, sound server gone). Set before open().
    virtual void setDeviceLostHandler(std::function<void()> handler) = 0;
};

}  // namespace tappino
