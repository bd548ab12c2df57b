#pragma once
// The programs bench_footprint starts: each with a home of its own, in its own process group, and
// what /proc says of it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace tappino::footprint {

namespace fs = std::filesystem;

// A home of its own for each kind of start: settings, data and cache folders.
struct Profile {
    fs::path root;
    void environment() const {
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
};

inline Profile makeProfile(const fs::path& base, const std::string& name) {
    Profile profile{base / name};
    for (const char* folder : {"config", "data", "cache"})
        fs::create_directories(profile.root / folder);
    return profile;
}

// One started program, in its own process group, ended by its pid.
class Process {
  public:
    Process(const std::string& path, const Profile& profile) {
        const std::string log = (profile.root / "output.log").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            profile.environment();
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Process() { end(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }

    // Asks it to quit as the session's end does, and waits.
    void end() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    // Whether a process that ends by itself has ended; once it has, it is reaped.
    bool ended() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }

    // Waits for a process that ends by itself (a second start handing over).
    void join() {
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    double residentMegabytes() const { return static_cast<double>(statusField("VmRSS:")) / 1024.0; }
    // The part of it that is the process's own (heap, stacks), not pages of files.
    double anonymousMegabytes() const { return static_cast<double>(statusField("RssAnon:")) / 1024.0; }

    // Time on a CPU so far, in seconds, summed over its threads (the scheduler's count in nanoseconds;
    // a thread that has ended is no longer counted).
    double cpuSeconds() const {
        double total = 0;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double nanoseconds = 0;
            if (schedstat >> nanoseconds)
                total += nanoseconds / 1e9;
        }
        return total;
    }

  private:
    long statusField(const char* name) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0)
                return std::strtol(line.c_str() + std::strlen(name), nullptr, 10);
        }
        return 0;
    }

    pid_t m_pid = -1;
};

inline void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace tappino::footprint
