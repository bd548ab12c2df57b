/*
 * Runs an external tool as a child process and tracks its exit. start spawns the child in a new
 * session with default signal handling and an empty signal mask. Its stdin and stderr are
 * /dev/null, its stdout is a pipe or /dev/null, and the environment is scrubbed. poll and wait
 * reap the child and cache its status, and terminate stops the child's whole process group. run
 * combines these to collect output up to a byte limit; the destructor kills a child that has not
 * been reaped and closes the pipe.
 */
#include "app/library/ToolProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace tappino {

namespace {

// Info-ZIP reads default options from these; a user's setting must not change what we run.
constexpr std::array<std::string_view, 7> droppedVariables{"UNZIP", "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT",
                                                           "ZIP",   "ZIPOPT",   "LC_ALL"};

// An entry with no '=' is compared by its whole text. Any inherited LC_ALL is dropped and replaced
// by the one added at the end.
std::vector<std::string> toolEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const auto name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (auto d : droppedVariables)
            dropped = dropped || name == d;
        if (!dropped)
            env.emplace_back(entry);
    }
    // Always present on Debian; the listing's form is the same in every UTF-8 locale.
    env.emplace_back("LC_ALL=C.UTF-8");
    return env;
}

int statusOf(int raw) {
    // A normal exit gives its exit code; a signal gives 128 plus the signal, so SIGKILL (9) gives
    // 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
}

}  // namespace

// Setting other's pid to -1 keeps the moved-from object's destructor from killing the child or
// closing the pipe.
ToolProcess::ToolProcess(ToolProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_outputFd(std::exchange(other.m_outputFd, -1)),
      m_status(other.m_status) {}

ToolProcess::~ToolProcess() {
    if (m_pid > 0 && !m_status)
        terminate();
    if (m_outputFd >= 0)
        ::close(m_outputFd);
}

std::optional<ToolProcess> ToolProcess::start(const std::string& path,
                                              const std::vector<std::string>& arguments, bool captureOutput,
                                              const std::string& workingDirectory) {
    int pipeFds[2] = {-1, -1};
    // With O_CLOEXEC no copy of the pipe survives the exec; dup2 onto stdout clears that flag on
    // the child's copy.
    if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // SETSID makes the child lead a new process group whose id is its pid, which lets terminate
    // signal -pid.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    std::vector<std::string> env = toolEnvironment();
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent closes its write end so that reads see end of file once the child and its
    // descendants have closed stdout.
    if (captureOutput)
        ::close(pipeFds[1]);
    if (rc != 0) {
        if (captureOutput)
            ::close(pipeFds[0]);
        return std::nullopt;
    }
    return ToolProcess(pid, captureOutput ? pipeFds[0] : -1);
}

std::optional<int> ToolProcess::poll() {
    // Once the child is reaped, its cached status is returned and waitpid is not called again; a
    // waitpid error leaves the status empty.
    if (m_status || m_pid <= 0)
        return m_status;
    int raw = 0;
    const pid_t r = ::waitpid(m_pid, &raw, WNOHANG);
    if (r == m_pid)
        m_status = statusOf(raw);
    return m_status;
}

int ToolProcess::wait() {
    while (!m_status && m_pid > 0) {
        int raw = 0;
        const pid_t r = ::waitpid(m_pid, &raw, 0);
        if (r == m_pid) {
            m_status = statusOf(raw);
        } else if (r < 0 && errno != EINTR) {
            m_status = -1;
        }
    }
    return m_status.value_or(-1);
}

void ToolProcess::terminate() {
    if (m_pid <= 0 || poll())
        return;
    ::kill(-m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The group gets up to one second, checked every 5 ms, to exit after SIGTERM before SIGKILL is
    // sent.
    while (!poll() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!m_status) {
        ::kill(-m_pid, SIGKILL);
        wait();
    }
}

std::optional<std::pair<int, std::string>> ToolProcess::run(const std::string& path,
                                                            const std::vector<std::string>& arguments,
                                                            std::size_t maxOutputBytes) {
    auto process = start(path, arguments, true);
    if (!process)
        return std::nullopt;
    std::string output;
    char buffer[16384];
    for (;;) {
        // Reads until end of file or a read error, then waits for the exit status; a nonzero
        // status is still returned together with the output.
        const ssize_t n = ::read(process->outputFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
        // With a limit of 100, the read that takes the output to 101 bytes stops the tool, and the
        // call returns nothing.
        if (output.size() > maxOutputBytes) {
            process->terminate();
            return std::nullopt;
        }
    }
    const int status = process->wait();
    return std::make_pair(status, std::move(output));
}

}  // namespace tappino
