// The same day of typing with keys on the main thread and on their own thread: while the model changes
// settings, imports a sound, switches sources and pauses, every key decides the same.
#include "app/system/KeyThread.h"
#include "support/ArchiveFixture.h"

namespace tappino::test {
namespace {

class ScenarioRun final : public ArchiveFixture {
  public:
    void TestBody() override {}

    // What each key played, with own sounds named by kind (their ids are new in every run).
    std::vector<std::string> play(bool threaded) {
        std::unique_ptr<KeyThread> thread;
        if (threaded) {
            thread = std::make_unique<KeyThread>(keys);
            keySource = thread.get();
            postToKeyThread = [&thread](std::function<void()> work) { thread->post(std::move(work)); };
        }
        const InputSourceInfo usLayout{"xkb:us", "English (US)"};
        input.source = usLayout;
        DeciderSettings s;
        s.playMode = PlayMode::always;
        defaults.setData("deciderSettings", settingsText(s));
        make();

        double time = 100;
        auto press = [&](int count) {
            for (int i = 0; i < count; ++i) {
                time += 0.3;
                advance(300);
                if (!thread) {
                    keys.press(0x00, time);
                    continue;
                }
                thread->post([this, at = time] { keys.press(0x00, at); });
                // The next change of the model comes after this key, as on one thread.
                thread->runBlocking([] {});
            }
        };

        press(3);
        s = model->settings().current();
        s.englishVolume = 0.3;
        s.englishSound = "accent";
        model->settings().set(s);
        press(2);

        std::optional<SoundImporter::ImportResult> imported;
        model->imports().importSounds({wav("tick.wav", 0.1)},
                                      [&](SoundImporter::ImportResult r) { imported = std::move(r); });
        waitFor(imported);
        s = model->settings().current();
        s.englishSound = model->sounds().list().at(0).id();
        model->settings().set(s);
        press(2);

        input.source = {"ibus:anthy", "Anthy"};
        input.announce();
        press(2);
        input.source = usLayout;
        press(2);  // switched with no notice: the key finds the source itself

        model->pauseIndefinitely();
        press(1);
        model->resume();
        press(1);

        std::vector<std::string> played;
        for (const PlayedSound& p : player.played)
            played.push_back((CustomSound::isCustomID(p.sound) ? "own" : p.sound) + " " +
                             std::to_string(p.volume));
        model.reset();
        return played;
    }
};

TEST(KeyThreadScenarioTest, KeysOnTheirOwnThreadDecideAsOnTheMainThread) {
    const std::vector<std::string> inline_ = ScenarioRun().play(false);
    const std::vector<std::string> threaded = ScenarioRun().play(true);
    EXPECT_EQ(threaded, inline_);
    // The run is not empty or trivially equal: sounds, an own sound, an accent after the switch, a pause.
    EXPECT_EQ(inline_.size(), 10u);
}

}  // namespace
}  // namespace tappino::test
