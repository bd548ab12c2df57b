/*
 * Checks Notice::decide, which takes an optional Playback and DeciderSettings and returns a
 * NoticeDecision: the playback to keep, if any, and the lights to show. A case table covers each
 * combination of play mode, output and light choices. Further checks show that NoticeLightSet
 * behaves as a set, that decisions and playbacks compare by content, layers included, and that
 * NoticeLight raw strings round trip.
 */
#include "core/Notice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tappino {
namespace {

// Starts from default DeciderSettings and sets only the four fields the decision depends on.
DeciderSettings settingsWith(PlayMode playMode, NoticeOutput output, bool menuBar, bool screenEdge) {
    DeciderSettings s;
    s.playMode = playMode;
    s.noticeOutput = output;
    s.lightMenuBar = menuBar;
    s.lightScreenEdge = screenEdge;
    return s;
}

// An englishNotice click with a layered bell of kind other, so the cases can show the layer being
// dropped with its parent.
Playback englishWithBell() {
    Playback p = Playback::make("click", 0.6, 2, PlaybackKind::englishNotice);
    p.layered.push_back(Playback::make("bell", 0.6, 0, PlaybackKind::other));
    return p;
}

struct NoticeCase {
    const char* name;
    std::optional<Playback> playback;
    DeciderSettings settings;
    bool keepsSound;
    NoticeLightSet lights;
};

TEST(Notice, DecidesSoundAndLights) {
    using enum PlayMode;
    using enum NoticeOutput;
    const Playback english = englishWithBell();
    const Playback japanese = Playback::make("pop", 0.4, 0, PlaybackKind::other);
    // Per the table, playback of kind other, always mode or sound output passes unchanged with no
    // lights. Only an englishNotice in burstOnly mode with a light output gets lights.
    // soundAndLight keeps the playback and light alone drops it, bell included. When no light is
    // chosen, the menu bar lights.
    const NoticeCase cases[] = {
        {"absent playback", std::nullopt, settingsWith(burstOnly, light, true, true), false, {}},
        {"kind other passes", japanese, settingsWith(burstOnly, light, true, true), true, {}},
        {"always mode passes", english, settingsWith(always, light, true, true), true, {}},
        {"sound output passes", english, settingsWith(burstOnly, sound, true, true), true, {}},
        {"sound and edge",
         english,
         settingsWith(burstOnly, soundAndLight, false, true),
         true,
         {NoticeLight::screenEdge}},
        {"sound and no light chosen",
         english,
         settingsWith(burstOnly, soundAndLight, false, false),
         true,
         {NoticeLight::menuBar}},
        {"sound and both",
         english,
         settingsWith(burstOnly, soundAndLight, true, true),
         true,
         {NoticeLight::menuBar, NoticeLight::screenEdge}},
        {"light only drops the bell too",
         english,
         settingsWith(burstOnly, light, false, true),
         false,
         {NoticeLight::screenEdge}},
        {"light only, no light chosen",
         english,
         settingsWith(burstOnly, light, false, false),
         false,
         {NoticeLight::menuBar}},
    };
    for (const auto& c : cases) {
        const NoticeDecision d = Notice::decide(c.playback, c.settings);
        // A kept sound must equal the whole playback, layered sounds included.
        EXPECT_EQ(d.sound, c.keepsSound ? c.playback : std::nullopt) << c.name;
        EXPECT_EQ(d.lights, c.lights) << c.name;
    }
}

TEST(Notice, LightSetAndDecisionsCompareByContent) {
    NoticeLightSet lights;
    EXPECT_TRUE(lights.isEmpty());
    lights.insert(NoticeLight::screenEdge);
    // A second insert of the same light adds nothing, so the set equals one holding a single
    // screenEdge.
    lights.insert(NoticeLight::screenEdge);
    EXPECT_TRUE(lights.contains(NoticeLight::screenEdge));
    EXPECT_FALSE(lights.contains(NoticeLight::menuBar));
    EXPECT_EQ(lights, NoticeLightSet({NoticeLight::screenEdge}));

    const NoticeDecision a{Playback::makeFromSound("click", 0.5), {NoticeLight::menuBar}};
    NoticeDecision b = a;
    EXPECT_EQ(a, b);
    // Adding a layer to the copy makes b differ from a, so layers take part in the comparison and
    // a is left as it was.
    b.sound->layered.push_back(Playback::makeFromSoundWithPitch("bell", 0.5, 0));
    EXPECT_NE(a, b);
    EXPECT_NE(a, (NoticeDecision{std::nullopt, {NoticeLight::menuBar}}));
    // A NaN volume makes two otherwise identical playbacks unequal, because the doubles are
    // compared directly.
    EXPECT_NE(Playback::makeFromSound("click", std::nan("")), Playback::makeFromSound("click", std::nan("")));

    for (auto light : noticeLightAllCases())
        EXPECT_EQ(noticeLightFromRawValue(noticeLightRawValue(light)), light);
    EXPECT_EQ(noticeLightRawValue(NoticeLight::menuBar), "menuBar");
    // Raw strings are matched case-sensitively.
    EXPECT_EQ(noticeLightFromRawValue("MenuBar"), std::nullopt);
}

}  // namespace
}  // namespace tappino
