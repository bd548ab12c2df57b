#pragma once

namespace tappino {

// Xlib ends the process with exit() when the X server goes away, on whichever thread used the
// connection. Once this is installed, a thread other than the main one hands that exit to the main
// thread (the only one that can finish the file work and save) and waits there for the end, through
// parkForGood when given (which lets whoever waits for that thread stop waiting); on the main thread
// Xlib exits as before. Call once, on the main thread, after the application object.
void routeXlibExitToMainThread(void (*parkForGood)() = nullptr);

}  // namespace tappino
