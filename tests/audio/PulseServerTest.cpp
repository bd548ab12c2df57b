// The player on a real PulseAudio server (started by pulse_server.sh): it plays into the null sink,
// and after the server is killed and started again it rebuilds and plays again.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/system/QtScheduler.h"
#include "audio/LogCapture.h"
#include "audio/SdlPlayer.h"
#include "audio/SoundFixtures.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

void spin(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
}

// Records the null sink's monitor while it exists.
class Capture {
  public:
    Capture() {
        m_process.start("parec", {"-d", "null.monitor", "--format=float32le", "--rate=44100", "--channels=1",
                                  "--raw", "--latency-msec=10"});
        m_process.waitForStarted();
        // Recording has begun once samples arrive; a loaded machine may take a while to get there.
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (m_bytes.size() < 4096 && std::chrono::steady_clock::now() < end)
            take(10ms);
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
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < end) {
            take(10ms);
            if (countAt(level) >= frames)
                return true;
        }
        return false;
    }

  private:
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

void control(const char* command) {
    const std::string line = std::string("bash '") + std::getenv("TAPPINO_PULSE_CONTROL") + "' " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

TEST(PulseServer, PlaysIntoTheServerAndRecoversAfterTheServerRestarts) {
    if (std::getenv("TAPPINO_PULSE_CONTROL") == nullptr)
        GTEST_SKIP() << "needs the server that pulse_server.sh starts";
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writeSoundFile(folder + "/click.wav", std::vector<float>(4410, 0.5f));
    std::vector<BuiltInSound> catalog{BuiltInSound("click", "click", SoundCategory::typing, 1)};
    QtScheduler scheduler;
    LogCapture log("ClickPlayer");

    auto owned = makeSdlPlayer(folder, catalog, scheduler);
    ClickPlayer& player = *owned;
    ASSERT_TRUE(player.isDeviceOpen());
    {
        Capture capture;
        player.play("click", 1.0, 0.0);
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }

    control("stop");
    for (int i = 0; i < 300 && player.isEngineRunning(); ++i)
        spin(10ms);
    EXPECT_FALSE(player.isEngineRunning()) << "the loss of the server went unnoticed";
    control("start");
    spin(1100ms);  // the next attempt may come a second after the one made at the loss
    {
        Capture capture;
        player.play("click", 1.0, 0.0);
        EXPECT_TRUE(player.isEngineRunning());
        EXPECT_TRUE(capture.heard(0.5f, 4000));
    }
    for (const auto& line : log.texts())
        EXPECT_EQ(line, "engine rebuild failed: OutputError");
}

}  // namespace
}  // namespace tappino
