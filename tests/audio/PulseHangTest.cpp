// A sound server that hangs (stopped with SIGSTOP) while the program runs, as pulse_server.sh leaves
// it: the player on the key thread opens its device again meanwhile, and neither the main thread's
// event loop nor the keys wait for that open; once the server goes on, keys sound again.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/audio/ClickPlayer.h"
#include "app/audio/FallbackAudioOutput.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/system/KeyThread.h"
#include "app/system/QtScheduler.h"
#include "audio/LogCapture.h"
#include "audio/PulseServerSupport.h"
#include "audio/SoundFixtures.h"
#include "core/SeededRandomSource.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

// A key source that runs and never delivers: the test posts the keys' plays itself.
class IdleKeySource final : public KeySource {
  public:
    bool start() override {
        m_running = true;
        return true;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

  private:
    bool m_running = false;
};

// Turns the event loop until done() holds or a minute has passed (a hang, not a slow machine).
bool turnUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(PulseHang, TheEventLoopAndTheKeysGoOnWhileTheDeviceOpensOnAStoppedServer) {
    if (std::getenv("TAPPINO_PULSE_CONTROL") == nullptr)
        GTEST_SKIP() << "needs the server that pulse_server.sh starts";
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    writeSoundFile(dir.filePath("click.wav").toStdString(), std::vector<float>(4410, 0.5f));
    const std::vector<BuiltInSound> catalog{BuiltInSound("click", "click", SoundCategory::typing, 1)};
    LogCapture log("ClickPlayer");

    IdleKeySource keys;
    KeyThread thread(keys);
    ASSERT_TRUE(thread.start());
    // The player lives on the key thread, as in the program, and opens its device in the background.
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<ClickPlayer> player;
    thread.runBlocking([&] {
        scheduler = std::make_unique<QtScheduler>();
        ClickPlayer::Parts parts;
        parts.soundsFolder = dir.path().toStdString();
        parts.catalog = &catalog;
        parts.output = std::make_unique<FallbackAudioOutput>(std::make_unique<PulseAudioOutput>(),
                                                             [] { return nullptr; });
        parts.random = std::make_unique<SeededRandomSource>(1);
        parts.scheduler = scheduler.get();
        parts.openInBackground = true;
        player = std::make_unique<ClickPlayer>(std::move(parts));
    });
    const auto deviceOpen = [&] {
        bool open = false;
        thread.runBlocking([&] { open = player->isDeviceOpen(); });
        return open;
    };
    ASSERT_TRUE(turnUntil(deviceOpen));

    control("hang");
    // The pause closes the device and its end opens it again: on a server that does not answer.
    thread.post([&] {
        player->setPaused(true);
        player->setPaused(false);
    });
    std::atomic<int> keysWhileOpening{0};
    int ticksWhileOpening = 0;
    bool tapSeenRunning = true;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (player->isOpening())
            ++ticksWhileOpening;
        // What the model asks every two seconds: published, read without waiting for the key thread.
        tapSeenRunning = tapSeenRunning && thread.isRunning();
        thread.post([&] {
            player->play("click", 1.0, 0.0);
            if (player->isOpening())
                ++keysWhileOpening;
        });
    });
    timer.start();
    EXPECT_TRUE(turnUntil([&] { return ticksWhileOpening >= 20 && keysWhileOpening >= 20; }))
        << ticksWhileOpening << " turns of the event loop and " << keysWhileOpening
        << " keys while the device was being opened";
    // Hung past an open's patience: the outage is told, and the attempts go on meanwhile.
    EXPECT_TRUE(turnUntil([&] { return !player->outputReachable(); })) << "the outage goes untold";
    timer.stop();
    EXPECT_TRUE(tapSeenRunning);
    control("wake");

    // Back: the player opens the device by itself, and the next key sounds.
    EXPECT_TRUE(turnUntil(deviceOpen)) << "the device did not come back";
    EXPECT_TRUE(player->outputReachable());
    // Keys from just before the open may sound as it succeeds; they end first, and the key after them
    // is told from them by its level.
    EXPECT_TRUE(turnUntil([&] { return player->mixer().activeVoices() == 0; }));
    {
        Capture capture(48000);
        thread.post([&] { player->play("click", 0.5, 0.0); });
        EXPECT_TRUE(capture.heard(0.25f, 4000));
    }
    thread.runBlocking([&] {
        player.reset();
        scheduler.reset();
    });
}

}  // namespace
}  // namespace tappino
