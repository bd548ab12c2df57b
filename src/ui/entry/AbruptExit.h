#pragma once

#include <functional>

namespace tappino {

// Qt's X11 platform ends the process with exit() when the X server goes away: the event loop stops
// where it is and nothing on main's stack is destroyed, while the static objects are. While an
// AbruptExit lives, such an exit still ends like a quit: `stopThreads` first stops the threads that
// would go on reading them (the keys and the player), then file work not yet started is cancelled,
// running work finishes, a result nobody will receive removes its files, and `finish` writes what is
// pending (the settings). Made and ended on the main thread, after the model and before the event
// loop; one at a time. An exit() from another thread is left alone: it cannot wait for the pool it
// may run on.
class AbruptExit {
  public:
    AbruptExit(std::function<void()> stopThreads, std::function<void()> finish);
    ~AbruptExit();
    AbruptExit(const AbruptExit&) = delete;
    AbruptExit& operator=(const AbruptExit&) = delete;

    // What an exit runs while one is armed, at most once; tests call it directly.
    static void runArmed();
};

}  // namespace tappino
