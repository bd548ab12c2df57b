#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tappino {

// A zip tool run as a child process. The child gets its own session (so a password prompt can
// never reach a terminal), standard input and error on the null device, and the program's
// environment without the variables through which the zip tools take extra options.
class ToolProcess {
  public:
    ToolProcess(ToolProcess&& other) noexcept;
    ToolProcess& operator=(ToolProcess&&) = delete;
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    // Stops and reaps a child that still runs.
    ~ToolProcess();

    // Starts the tool; with captureOutput its standard output is a pipe, otherwise the null device.
    static std::optional<ToolProcess> start(const std::string& path,
                                            const std::vector<std::string>& arguments, bool captureOutput,
                                            const std::string& workingDirectory = {});

    // Runs the tool to its end and returns its exit status and output; nothing when it cannot be
    // started or its output grows beyond maxOutputBytes (the child is then stopped).
    static std::optional<std::pair<int, std::string>> run(const std::string& path,
                                                          const std::vector<std::string>& arguments,
                                                          std::size_t maxOutputBytes);

    int outputFd() const { return m_outputFd; }
    // The exit status once the child has ended (a signal counts as a failure status), else nothing.
    std::optional<int> poll();
    int wait();
    // SIGTERM to the child's process group, SIGKILL after a second, then reaped.
    void terminate();

  private:
    ToolProcess(int pid, int outputFd) : m_pid(pid), m_outputFd(outputFd) {}
    int m_pid = -1;
    int m_outputFd = -1;
    std::optional<int> m_status;
};

}  // namespace tappino
