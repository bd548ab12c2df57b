// Run by run-fcitx5.sh: the model over a real Fcitx5 (keyboard-jp and anthy) through the watcher, with
// the other services faked and keys delivered on the main thread.
#include "app/platform/linux/InputSourceWatcher.h"

#include "input/InputTestSupport.h"
#include "input/live/Fcitx5Client.h"
#include "support/ModelFixture.h"

#include <QThread>

namespace tappino::test {
namespace {

constexpr std::uint16_t modelLetterKey = 0;

class Fcitx5ModelTest : public ModelFixture {
  protected:
    Fcitx5ModelTest() {
        DeciderSettings s;
        s.playMode = PlayMode::always;
        s.accentOnSwitch = false;
        defaults.setData("deciderSettings", settingsText(s));
        inputSource = &watcher;
    }
    ~Fcitx5ModelTest() override { model.reset(); }

    void SetUp() override {
        ASSERT_TRUE(client.ok());
        client.control(QStringLiteral("Deactivate"));
    }

    const std::string& shownID() { return model->apps().currentInputSourceID(); }

    // Keys, without the event loop in between (so the watcher's poll cannot run), until the model
    // shows the id: an answer too late for one key serves the next.
    bool keysLearn(const std::string& id) {
        for (int key = 0; key < 500 && shownID() != id; ++key) {
            keys.press(modelLetterKey, seconds());
            advance(100);
            if (shownID() != id)
                QThread::msleep(10);
        }
        return shownID() == id;
    }

    // Focused before the model starts: Fcitx5 names an input method from the first read.
    FocusedClient client;
    InputSourceWatcher watcher;
};

TEST_F(Fcitx5ModelTest, TheStartShowsTheInputMethodFcitx5Names) {
    make();
    // A daemon too slow for the first read leaves the watcher on the layout until it answers; what
    // the model shows is what the watcher knows either way.
    EXPECT_EQ(model->apps().currentInputSourceID(), watcher.current().id);
    EXPECT_EQ(model->apps().inputSourceName(), watcher.current().name);
    if (watcher.current().id != "keyboard-jp")
        GTEST_SKIP() << "Fcitx5 answered too slowly for the first read";
    EXPECT_EQ(shownID(), "keyboard-jp");
    EXPECT_FALSE(model->apps().inputSourceName().empty());
    EXPECT_EQ(model->apps().mode(), InputMode::english);
}

TEST_F(Fcitx5ModelTest, ASwitchLearntAtAKeyThenASwitchBackWithoutAKeyShowsTheSourceSwitchedBackTo) {
    make();
    ASSERT_TRUE(waitUntil([&] { return shownID() == "keyboard-jp"; }));

    client.control(QStringLiteral("Activate"));
    ASSERT_TRUE(keysLearn("anthy"));
    EXPECT_EQ(model->apps().inputSourceName(), "Anthy");
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);

    // No key now: the watcher's poll finds the switch back.
    client.control(QStringLiteral("Deactivate"));
    EXPECT_TRUE(waitUntil([&] { return shownID() == "keyboard-jp"; }));
    EXPECT_EQ(model->apps().mode(), InputMode::english);
}

TEST_F(Fcitx5ModelTest, KeysAreDecidedWhileFcitx5IsStoppedAndFollowItsSwitchesOnceItGoesOn) {
    make();
    ASSERT_TRUE(waitUntil([&] { return shownID() == "keyboard-jp"; }));

    // What happens, in order: each key is decided and played while the daemon is still stopped.
    std::vector<std::string> events;
    {
        StoppedDaemon stopped;
        ASSERT_TRUE(stopped.ok());
        events.push_back("stopped");
        for (int key = 0; key < 5; ++key) {
            const std::size_t before = player.played.size();
            keys.press(modelLetterKey, seconds());
            advance(100);
            events.push_back(player.played.size() > before ? "played" : "silent");
        }
        events.push_back("resumed");
    }
    const std::vector<std::string> expected{"stopped", "played", "played", "played",
                                            "played",  "played", "resumed"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(shownID(), "keyboard-jp") << "decided with the last source known";

    // The question the stopped daemon left waiting does not keep the keys from the next switch.
    client.control(QStringLiteral("Activate"));
    EXPECT_TRUE(keysLearn("anthy"));
}

}  // namespace
}  // namespace tappino::test
