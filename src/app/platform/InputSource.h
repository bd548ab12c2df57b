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

    // Reads the current source now. Main thread.
    virtual InputSourceInfo current() = 0;
    // Reads the current source for a key press, on the thread that delivers keys: never waits for the
    // main thread, nor for an input framework longer than a few milliseconds, and may leave the name
    // out. The default suits sources that deliver keys on the main thread.
    virtual InputSourceInfo currentForKey() { return current(); }
    // Main thread: a key press found `source` current before any notice told of it. The source takes
    // it as the one it announced last (so that a switch back is announced) and gives it back with its
    // name.
    virtual InputSourceInfo takeSeenAtKey(const InputSourceInfo& source) { return source; }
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
