// Keys flowing into a real key thread and the real player while the main thread changes everything a
// key is judged by (settings with the scale walk on, sets, own sounds, sources, the pause, the front
// app), the sound device goes, and at last the model ends under the keys. It asserts little itself:
// under ThreadSanitizer (the tsan preset runs it) any state two threads reach without a lock is a
// report, under AddressSanitizer any key that reads what has already ended is one.
#include "app/audio/BuiltInSoundsFolder.h"
#include "app/audio/ClickPlayer.h"
#include "app/system/KeyThread.h"
#include "app/system/QtScheduler.h"
#include "audio/RecordingOutput.h"
#include "core/BuiltInSounds.h"
#include "core/SeededRandomSource.h"
#include "support/ArchiveFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tappino::test {
namespace {

// Switched on the main thread and read by keys on theirs.
class LockedInputSource final : public InputSource {
  public:
    InputSourceInfo current() override {
        const std::lock_guard lock(m_mutex);
        return m_source;
    }
    void start() override {}
    void switchTo(InputSourceInfo source, bool announced) {
        {
            const std::lock_guard lock(m_mutex);
            m_source = std::move(source);
        }
        if (announced)
            notifyChange();
    }

  private:
    std::mutex m_mutex;
    InputSourceInfo m_source{"xkb:us", "English (US)"};
};

class KeyThreadStressTest : public ArchiveFixture {
  protected:
    KeyThreadStressTest() {
        DeciderSettings s;
        s.playMode = PlayMode::always;
        s.englishScale = ScaleSettings::make(true, ScaleKind::pentatonic, 2, 2, ScaleMotion::keyPosition);
        s.japaneseScale = ScaleSettings::make(true, ScaleKind::ryukyu, 5, 1, ScaleMotion::upDown);
        defaults.setData("deciderSettings", settingsText(s));
        inputSource = &source;
        keySource = &thread;
        postToKeyThread = [this](std::function<void()> work) { thread.post(std::move(work)); };
        // Made on the key thread, as the program makes it.
        thread.runBlocking([this] {
            playerScheduler = std::make_unique<QtScheduler>();
            ClickPlayer::Parts parts;
            parts.soundsFolder = builtInSoundsFolder();
            parts.catalog = &BuiltInSounds::all();
            parts.output = std::make_unique<RecordingOutput>(output);
            parts.random = std::make_unique<SeededRandomSource>(3);
            parts.scheduler = playerScheduler.get();
            parts.startAtOnce = false;
            clickPlayer = std::make_unique<ClickPlayer>(std::move(parts));
            appPlayer = std::make_unique<AppModelClickPlayer>(*clickPlayer);
        });
        keyPlayer = appPlayer.get();
    }
    ~KeyThreadStressTest() override {
        stopFeeding();
        model.reset();
        thread.runBlocking([this] {
            appPlayer.reset();
            clickPlayer.reset();
            playerScheduler.reset();
        });
    }

    // Keys from another thread, as fast as the key thread takes them, until told to stop; the output
    // renders between batches so that the mixer's queue keeps moving.
    void feedKeys() {
        static constexpr std::uint16_t codes[] = {0x00, 0x01, 0x0C, 0x12, 0x24, 0x31, 0x2F, 0x33};
        double at = 1000;
        while (feeding) {
            for (std::uint16_t code : codes) {
                at += 0.05;
                // A stopped tap delivers nothing.
                thread.post([this, code, at] {
                    if (keys.running)
                        keys.press(code, at);
                });
            }
            thread.runBlocking([this] { output->render(512); });
            ++batches;
        }
    }

    void stopFeeding() {
        feeding = false;
        if (feeder.joinable())
            feeder.join();
    }

    // Keys keep flowing meanwhile; the event loop runs so that what they send back arrives.
    void letKeysFlow(int atLeastBatches) {
        const int until = batches + atLeastBatches;
        EXPECT_TRUE(QTest::qWaitFor([&] { return batches >= until; }, 60000));
    }

    LockedInputSource source;
    KeyThread thread{keys};
    std::shared_ptr<RecordingOutput::State> output = std::make_shared<RecordingOutput::State>();
    std::unique_ptr<QtScheduler> playerScheduler;
    std::unique_ptr<ClickPlayer> clickPlayer;
    std::unique_ptr<AppModelClickPlayer> appPlayer;
    std::atomic<bool> feeding{true};
    std::atomic<int> batches{0};
    std::thread feeder;
};

TEST_F(KeyThreadStressTest, ModelChangesAndItsEndRaceNothingOnTheKeyThread) {
    make();
    ASSERT_TRUE(thread.isRunning());
    feeder = std::thread([this] { feedKeys(); });
    const std::vector<std::string> builtIn{"click", "accent", "typewriter"};
    for (int round = 0; round < 3; ++round) {
        DeciderSettings s = model->settings().current();
        s.englishVolume = 0.2 + 0.1 * round;
        s.englishSound = builtIn[static_cast<std::size_t>(round) % builtIn.size()];
        s.englishScale.kind =
            scaleKindAllCases()[static_cast<std::size_t>(round) % scaleKindAllCases().size()];
        s.englishScale.motion = scaleMotionAllCases()[static_cast<std::size_t>(round)];
        s.japaneseScale.enabled = round % 2 == 0;
        model->settings().set(s);
        letKeysFlow(2);

        std::vector<Uuid> sets;
        for (const SoundSet& set : model->sets().list())
            sets.push_back(set.id());
        for (const Uuid& id : sets) {
            model->sets().apply(id);
            letKeysFlow(1);
        }

        // An own sound imported and put in use: the player reads it off the key thread.
        std::optional<SoundImporter::ImportResult> imported;
        model->imports().importSounds({wav("own" + std::to_string(round) + ".wav", 0.05)},
                                      [&](SoundImporter::ImportResult r) { imported = std::move(r); });
        const SoundImporter::ImportResult result = waitFor(imported);
        ASSERT_EQ(result.added.size(), 1u);
        s = model->settings().current();
        s.englishSound = result.added.front().id();
        model->settings().set(s);
        letKeysFlow(2);

        source.switchTo({"ibus:anthy", "Anthy"}, true);
        letKeysFlow(1);
        // Switched with no notice: a key finds the source itself.
        source.switchTo({"xkb:us", "English (US)"}, false);
        letKeysFlow(1);

        model->pauseIndefinitely();
        letKeysFlow(1);
        model->resume();
        front.activate(FrontApp{QStringLiteral("org.example.Editor"), 4242});
        letKeysFlow(1);
        front.activate(FrontApp{QStringLiteral("org.example.Terminal"), 4243});

        // The sound server goes away; its notice comes from its own thread.
        thread.runBlocking([this] { output->loseDevice(); });
        letKeysFlow(2);
    }
    // Ends under the keys; they stop with it.
    model.reset();
    letKeysFlow(2);
    stopFeeding();

    int queued = 0;
    thread.runBlocking([this, &queued] { queued = output->queued; });
    EXPECT_GT(queued, 0) << "no key reached the player";
}

}  // namespace
}  // namespace tappino::test
