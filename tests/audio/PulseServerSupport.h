#pragma once
// What the tests on a real PulseAudio server (started by pulse_server.sh) share: the event loop turned
// while waiting, a recording of the null sink, the script's commands and a capture of stderr.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tappino {

inline void spin(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Records the null sink's monitor while it exists.
class Capture {
  public:
    explicit Capture(int rate = 44100) {
        m_process.start("parec",
                        {"-d", "null.monitor", "--format=float32le", "--rate=" + QString::number(rate),
                         "--channels=1", "--raw", "--latency-msec=10"});
        m_process.waitForStarted();
        // Recording has begun once samples arrive; a loaded machine may take a while to get there.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (m_bytes.size() < 4096 && std::chrono::steady_clock::now() < end)
            take(std::chrono::milliseconds(10));
    }
    ~Capture() {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Waits up to 15 s (a loaded machine is slow) for at least frames samples near level. They are
    // counted, not required in one run, because an overloaded machine may cut the stream into pieces.
    bool heard(float level, std::size_t frames) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            take(std::chrono::milliseconds(10));
            if (countAt(level) >= frames)
                return true;
        }
        return false;
    }

    // Records until the recording satisfies done (or 15 s have passed: a loaded machine is slow) and
    // gives everything recorded. What is asked for is a property of the samples, never a duration.
    std::vector<float> samplesUntil(const std::function<bool(const std::vector<float>&)>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::vector<float> out = samples();
        while (!done(out) && std::chrono::steady_clock::now() < end) {
            take(std::chrono::milliseconds(10));
            out = samples();
        }
        return out;
    }

  private:
    std::vector<float> samples() const {
        std::vector<float> out(static_cast<std::size_t>(m_bytes.size()) / sizeof(float));
        std::memcpy(out.data(), m_bytes.constData(), out.size() * sizeof(float));
        return out;
    }
    void take(std::chrono::milliseconds wait) {
        spin(wait);
        m_bytes += m_process.readAllStandardOutput();
    }
    std::size_t countAt(float level) const {
        const auto* samples = reinterpret_cast<const float*>(m_bytes.constData());
        const auto count = static_cast<std::size_t>(m_bytes.size()) / sizeof(float);
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (std::fabs(samples[i] - level) < 0.02f)
                ++n;
        return n;
    }

    QProcess m_process;
    QByteArray m_bytes;
};

// Runs a command of pulse_server.sh: stop, start, hang (SIGSTOP) or wake.
inline void control(const char* command) {
    const std::string line = std::string("bash '") + std::getenv("TAPPINO_PULSE_CONTROL") + "' " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

// Sends what is written to stderr (the program's own lines and those of the libraries it loads) to a
// file for the scope.
class StderrCapture {
  public:
    explicit StderrCapture(const QString& path) : m_path(path) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QStringList lines() {
        restore();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

  private:
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

}  // namespace tappino
