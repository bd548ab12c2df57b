#pragma once

using Display = struct _XDisplay;

namespace tappino::test {

// A second X client that types through XTest, as a user would. X headers stay out of the tests,
// whose macros clash with the test framework's names.
class Typist {
  public:
    Typist();
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    bool ok() const { return m_display != nullptr; }
    // Presses or releases a key given by its Linux key code; waits until the server has it.
    void key(unsigned code, bool down);
    void tap(unsigned code);
    // Names the layout list on the root window, as a keymap tool does after loading a keymap.
    void setLayoutNames(const char* layouts);

  private:
    Display* m_display;
};

}  // namespace tappino::test
