/*
 * Checks the three built-in sound sets and the equality and JSON form of `SoundSet`. Each built-in
 * set is compared with `DeciderSettings` defaults plus only the fields its test sets by hand.
 * `SoundSet` equality covers id, canonically compared name, settings and the built-in flag.
 * `encode` writes four keys in a fixed order, and `decode` requires all of them with the right
 * types.
 */
#include "core/BuiltInSoundSets.h"
#include "core/Json.h"
#include "core/SoundSet.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Sets come in a fixed order with fixed upper-case ids and names, and each one reports
// `isBuiltIn`.
TEST(BuiltInSoundSets, ThreeFixedSetsDifferingFromTheDefaultsOnlyWhereNamed) {
    const auto& sets = BuiltInSoundSets::all();
    ASSERT_EQ(sets.size(), 3u);
    const char* ids[] = {"5D2F8600-0000-4000-8000-000000000001", "5D2F8600-0000-4000-8000-000000000002",
                         "5D2F8600-0000-4000-8000-000000000003"};
    const char* names[] = {"静か", "タイプライター", "ゲーム風"};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].id().upperText(), ids[i]);
        EXPECT_EQ(sets[i].name(), names[i]);
        EXPECT_TRUE(sets[i].isBuiltIn());
    }
    // The first set is exactly the defaults.
    EXPECT_TRUE(sets[0].settings().isEqual(DeciderSettings::defaults()));

    // The expected typewriter settings start from the defaults and change only playMode,
    // englishSound and the return key's sound. `isEqual` must then match the set's settings in
    // full.
    DeciderSettings typewriter = DeciderSettings::defaults();
    typewriter.playMode = PlayMode::always;
    typewriter.englishSound = "typewriter";
    typewriter.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make("bell", 0.8, KeyScope::both, 0);
    EXPECT_TRUE(sets[1].settings().isEqual(typewriter));

    DeciderSettings game = DeciderSettings::defaults();
    game.englishSound = "pop";
    game.accentSound = "decide";
    game.englishVariants = {"switchTone"};
    game.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make("decide", 0.7, KeyScope::both, 0);
    game.specialKeys[SpecialKey::delete_] = SpecialKeySound::make("cancel", 0.6, KeyScope::both, 0);
    game.specialKeys[SpecialKey::escape] = SpecialKeySound::make("cancel", 0.6, KeyScope::both, 0);
    EXPECT_TRUE(sets[2].settings().isEqual(game));
    // The game set's random English rotation is also checked on its own.
    EXPECT_EQ(sets[2].settings().englishRotation, Rotation::random);
    // `all()` returns the same object on every call, not a fresh copy.
    EXPECT_EQ(&BuiltInSoundSets::all(), &sets);
}

// The two encodings of "café" are equal, but a different isBuiltIn flag, id, name set through
// `setName`, or englishVolume makes the sets unequal.
TEST(SoundSet, EqualityNeedsEveryField) {
    const auto id = *Uuid::parse("5D2F8600-0000-4000-8000-0000000000AA");
    const auto base = SoundSet::make(id, "caf\xC3\xA9", DeciderSettings::defaults(), false);
    EXPECT_EQ(base, SoundSet::make(id, "cafe\xCC\x81", DeciderSettings::defaults(), false));
    EXPECT_NE(base, SoundSet::make(id, "caf\xC3\xA9", DeciderSettings::defaults(), true));
    EXPECT_NE(base, SoundSet::make(*Uuid::parse("5D2F8600-0000-4000-8000-0000000000AB"), "caf\xC3\xA9",
                                   DeciderSettings::defaults(), false));
    auto renamed = base;
    renamed.setName("other");
    EXPECT_NE(base, renamed);
    auto changed = base;
    auto settings = changed.settings();
    settings.englishVolume = 0.1;
    changed.setSettings(settings);
    EXPECT_NE(base, changed);
}

// The game set encodes its id as upper-case text under the keys id, name, settings and isBuiltIn,
// in that order. A dump-and-parse round trip decodes back equal.
TEST(SoundSet, JsonNeedsAllFourKeysAndRoundTrips) {
    const auto& game = BuiltInSoundSets::all()[2];
    const auto encoded = game.encode();
    ASSERT_TRUE(encoded);
    EXPECT_EQ((*encoded)["id"], "5D2F8600-0000-4000-8000-000000000003");
    std::vector<std::string> keys;
    for (const auto& item : encoded->items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "settings", "isBuiltIn"}));
    EXPECT_EQ(SoundSet::decode(*parseJson(dumpJson(*encoded))), game);

    // Refused inputs: each of the four keys missing in turn, an id in braces, settings as a list,
    // and isBuiltIn as a number instead of a boolean.
    const char* refused[] = {
        R"({"name":"a","settings":{},"isBuiltIn":false})",
        R"({"id":"5D2F8600-0000-4000-8000-000000000003","settings":{},"isBuiltIn":false})",
        R"({"id":"5D2F8600-0000-4000-8000-000000000003","name":"a","isBuiltIn":false})",
        R"({"id":"5D2F8600-0000-4000-8000-000000000003","name":"a","settings":{}})",
        R"({"id":"{5D2F8600-0000-4000-8000-000000000003}","name":"a","settings":{},"isBuiltIn":false})",
        R"({"id":"5D2F8600-0000-4000-8000-000000000003","name":"a","settings":[],"isBuiltIn":false})",
        R"({"id":"5D2F8600-0000-4000-8000-000000000003","name":"a","settings":{},"isBuiltIn":1})",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(SoundSet::decode(*parseJson(text))) << text;
    }
    // An empty settings object is accepted. A lower-case id is read and then prints in upper case.
    const auto lower = SoundSet::decode(*parseJson(
        R"({"id":"5d2f8600-0000-4000-8000-0000000000ab","name":"a","settings":{},"isBuiltIn":false})"));
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->id().upperText(), "5D2F8600-0000-4000-8000-0000000000AB");
}

}  // namespace
}  // namespace tappino
