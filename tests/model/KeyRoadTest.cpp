/*
 * Tests the road a key press takes through the model. Keys with modifiers, auto-repeats, arrow
 * keys, keys during a pause and keys from an excluded front app are stopped. The input source is
 * read at the key. The decider chooses a sound, which goes to the player, the menu-bar light or
 * the screen-edge flash. The fixture starts on the English source, and tests seed settings into
 * `defaults` before `make()`. `advance` moves fake time in milliseconds, and `seconds()` gives the
 * current time for a press. A second block checks custom sounds loaded from stored JSON.
 */
#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace tappino::test {
namespace {

constexpr std::uint16_t keyA = 0;
constexpr std::uint16_t keyS = 1;
constexpr std::uint16_t leftArrow = 123;
const InputSourceInfo english{"xkb:us::eng", "English (US)"};
const InputSourceInfo japanese{"ibus:anthy", "Anthy"};

class KeyRoadTest : public ModelFixture {
  protected:
    KeyRoadTest() { input.source = english; }
    // Alternates between the A and S keys, moving time on by `gapMs` after each press.
    void typeLetters(int count, int gapMs = 100) {
        for (int i = 0; i < count; ++i) {
            keys.press(i % 2 == 0 ? keyA : keyS, seconds());
            advance(gapMs);
        }
    }
};

TEST_F(KeyRoadTest, PlaysTheDecidedSoundThroughThePlayer) {
    make();
    // The engine hears of the mode with the first key: it starts with the switch accent.
    keys.press(keyA, seconds());
    keys.press(keyS, seconds() + 0.1);
    ASSERT_EQ(player.played.size(), 2u);
    // The first key plays the accent rather than a click, and both keys play at volume 0.6.
    EXPECT_EQ(player.played[0], (PlayedSound{"accent", 0.6, 0, {}}));
    EXPECT_EQ(player.played[1], (PlayedSound{"click", 0.6, 0, {}}));
    EXPECT_TRUE(model->decider().lastKeyTime().has_value());
}

TEST_F(KeyRoadTest, IgnoredKeysChangeNothing) {
    struct Case {
        const char* name;
        std::uint16_t key;
        KeyModifiers modifiers;
        bool repeat;
    };
    // Four cases, each of which must be stopped before the input source is read or the decider
    // hears of the key.
    const Case cases[] = {
        {"command held", keyA, KeyModifiers{KeyModifiers::command}, false},
        {"control held", keyA, KeyModifiers{KeyModifiers::control}, false},
        {"auto-repeat", keyA, {}, true},
        {"arrow key", leftArrow, {}, false},
    };
    make();
    // Changing the source after `make()` means any reread would flip the mode to Japanese, which
    // the loop checks never happens.
    input.source = japanese;  // a refresh would show as a changed mode
    const int readsBefore = input.reads;
    for (const Case& c : cases) {
        keys.press(c.key, seconds(), c.modifiers, c.repeat);
        EXPECT_TRUE(player.played.empty()) << c.name;
        EXPECT_EQ(input.reads, readsBefore) << c.name;
        EXPECT_FALSE(model->decider().lastKeyTime().has_value()) << c.name;
        EXPECT_EQ(model->apps().mode(), InputMode::english) << c.name;
    }
}

TEST_F(KeyRoadTest, PauseStopsKeysUntilItsEndEvenBeforeItIsCleared) {
    make();
    model->pauseIndefinitely();
    keys.press(keyA, seconds());
    EXPECT_TRUE(player.played.empty());

    // A 60-second pause replaces the indefinite one and still stops keys.
    model->startPause(60, false);
    keys.press(keyA, seconds());
    EXPECT_TRUE(player.played.empty());
    // The machine slept past the end: no timer has run yet, the key is let through anyway.
    scheduler.jumpWallClock(std::chrono::seconds(61));
    keys.press(keyA, seconds());
    EXPECT_EQ(player.played.size(), 1u);
    // Nothing has cleared the pause, so its state is still "until". The key was let through
    // because its end lay behind the wall clock.
    EXPECT_EQ(model->pause().stateCase(), PauseState::Case::until);
}

TEST_F(KeyRoadTest, ExcludedFrontAppSilencesKeysAndLeavesTheEngineAlone) {
    ExcludedApp::saveList({{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")}}, defaults);
    front.front = FrontApp{QStringLiteral("org.gnome.Terminal"), 10};
    make();
    keys.press(keyA, seconds());
    EXPECT_TRUE(player.played.empty());
    // The decider never saw the key, so it records no key time.
    EXPECT_FALSE(model->decider().lastKeyTime().has_value());

    // Switching the front app to one not on the list lets the next key play.
    front.activate(FrontApp{QStringLiteral("org.gnome.gedit"), 11});
    keys.press(keyA, seconds());
    EXPECT_EQ(player.played.size(), 1u);
}

TEST_F(KeyRoadTest, ExcludedAppMatchIsExactAndNeedsAnId) {
    const QList<ExcludedApp> list{{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")}};
    EXPECT_TRUE(KeyRoad::isFrontAppExcluded(QStringLiteral("org.gnome.Terminal"), list));
    EXPECT_FALSE(KeyRoad::isFrontAppExcluded(QStringLiteral("org.gnome.terminal"), list));
    // A front app with no id never matches, not even when the list is non-empty.
    EXPECT_FALSE(KeyRoad::isFrontAppExcluded(std::nullopt, list));
}

TEST_F(KeyRoadTest, ModeIsReadAtTheKeyPressWithoutANotification) {
    input.source = japanese;
    make();
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);
    keys.press(keyA, seconds());
    EXPECT_TRUE(player.played.empty());  // Japanese input has no sound by default

    input.source = english;  // switched, no notice arrives
    keys.press(keyS, seconds());
    ASSERT_EQ(player.played.size(), 1u);
    // The first English key after a switch is the accent.
    EXPECT_EQ(player.played[0].sound, "accent");
    EXPECT_EQ(model->apps().mode(), InputMode::english);
    EXPECT_EQ(model->apps().currentInputSourceID(), english.id);
    EXPECT_EQ(model->apps().inputSourceName(), english.name);
}

TEST_F(KeyRoadTest, SourcesOfOneModeUpdateIdAndNameWithoutAModeSwitch) {
    make();
    keys.press(keyA, seconds());
    input.source = InputSourceInfo{"xkb:de::ger", "German"};
    input.announce();
    EXPECT_EQ(model->apps().currentInputSourceID(), "xkb:de::ger");
    EXPECT_EQ(model->apps().inputSourceName(), "German");
    // German and English (US) are both judged English, so the id and name change but no switch is
    // signalled.
    EXPECT_FALSE(model->decider().switchSignalled());
    advance(100);
    keys.press(keyS, seconds());
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[1].sound, "click");  // no accent: the mode never changed
}

TEST_F(KeyRoadTest, LayeredSoundsPlayAfterTheMainOne) {
    DeciderSettings s;
    s.playMode = PlayMode::always;
    s.marginBell = MarginBell::make("bell", 20);
    defaults.setData("deciderSettings", settingsText(s));
    make();
    typeLetters(20);
    // 20 clicks plus 1 bell make 21 sounds. The bell follows the 20th key and shares its time.
    ASSERT_EQ(player.played.size(), 21u);
    EXPECT_EQ(player.played[19].sound, "click");
    EXPECT_EQ(player.played[20].sound, "bell");
    EXPECT_EQ(player.played[19].at, player.played[20].at);
}

TEST_F(KeyRoadTest, MenuBarLightStaysOnUntilAfterTheLastLitKey) {
    DeciderSettings s;
    s.noticeOutput = NoticeOutput::light;
    s.burstKeyCount = 10;
    defaults.setData("deciderSettings", settingsText(s));
    make();
    int lightChanges = 0;
    QObject::connect(model.get(), &AppModel::menuBarLightChanged, [&, lit = false]() mutable {
        if (model->menuBarLit() != lit)
            ++lightChanges;
        lit = model->menuBarLit();
    });
    QSignalSpy anyChange(model.get(), &AppModel::changed);
    // After the last key, the light stays on for 290 ms (100 + 190) and is out at 310 ms (+20).
    typeLetters(10);  // ends 0.1 s after the tenth key
    // With the light as the only notice output, the player hears nothing.
    EXPECT_TRUE(player.played.empty());
    EXPECT_TRUE(model->menuBarLit());
    advance(190);
    EXPECT_TRUE(model->menuBarLit());
    advance(20);
    EXPECT_FALSE(model->menuBarLit());
    EXPECT_EQ(lightChanges, 2);       // lit once, put out once
    EXPECT_EQ(anyChange.count(), 0);  // open screens do not refresh for the light
    EXPECT_TRUE(flash.flashes.empty());
}

TEST_F(KeyRoadTest, ScreenEdgeFlashTakesTheReduceMotionSetting) {
    DeciderSettings s;
    s.noticeOutput = NoticeOutput::light;
    s.lightMenuBar = false;
    s.lightScreenEdge = true;
    defaults.setData("deciderSettings", settingsText(s));
    make();
    keys.press(keyA, seconds());
    reduceMotion = true;
    advance(100);
    keys.press(keyS, seconds());
    // Each flash carries the reduce-motion setting at its own key: off for the first key, on for
    // the second.
    EXPECT_EQ(flash.flashes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(model->menuBarLit());
}

}  // namespace
}  // namespace tappino::test

namespace tappino::test {
namespace {

TEST_F(KeyRoadTest, CustomSoundsReachThePlayerAndTheEnginesPitchTable) {
    // One id twice, as only a hand-edited store can hold: the first record stays, the repeat goes.
    const std::string id = "custom:6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10";
    const std::string file = "6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10.caf";
    const auto sound = [&](int pitch) {
        return nlohmann::json{{"id", id},    {"name", "Tick"},  {"fileName", file},
                              {"gain", 1.0}, {"duration", 0.2}, {"pitch", pitch}};
    };
    // Stores two records with the same id, with pitches 3 and -5.
    defaults.setData("customSounds", nlohmann::json{{"sounds", {sound(3), sound(-5)}}}.dump());
    make();
    EXPECT_EQ(model->decider().soundPitches().at(id), 3);
    ASSERT_EQ(player.customSounds.size(), 1u);
    // The player is given the store folder's path joined with the record's file name.
    EXPECT_EQ(player.customSounds[0].second, folder.path().toStdString() + "/" + file);
    EXPECT_EQ(model->sounds().list().size(), 1u);
}

}  // namespace
}  // namespace tappino::test
