#pragma once

#include <functional>
#include <string>

namespace tappino {

// The keyboard input source current at one moment: its identifier (empty when none could be read)
// and its localised name (empty when unknown).
struct InputSourceInfo {
    std::string id;
    std::string name;

    friend bool operator==(const InputSourceInfo&, const InputSourceInfo&) = default;
};

// Reads the current keyboard input source and tells when the user switches it.
class InputSource {
  public:
    virtual ~InputSource() = default;

    // Reads the current source now; cheap enough to call at every key press.
    virtual InputSourceInfo current() = 0;
    // Begins observing; a second call does nothing.
    virtual void start() = 0;

    // Run on the main thread after each change of the current source.
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

  protected:
    void notifyChange() const {
        if (m_onChange)
            m_onChange();
    }

  private:
    std::function<void()> m_onChange;
};

}  // namespace tappino
