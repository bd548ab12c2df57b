/*
 * Tests the custom sound library: upsert by id, edits and removal that touch only the first sound
 * with an id, a JSON round trip, decoding that drops bad entries and keeps order, rules for the
 * shape of the stored text, and collecting ids.
 */
#include "core/CustomSoundLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace tappino {
namespace {

CustomSound soundNumber(int n, std::string name = "sound") {
    const std::string uuid = "00000000-0000-4000-8000-00000000000" + std::to_string(n);
    return CustomSound::make("custom:" + uuid, std::move(name), uuid + ".caf", 1.0, 0.5, 0);
}

CustomSoundLibrary threeSounds() {
    return CustomSoundLibrary{{soundNumber(1, "one"), soundNumber(2, "two"), soundNumber(3, "three")}};
}

TEST(CustomSoundLibrary, UpsertReplacesInPlaceOrAppends) {
    auto library = threeSounds();
    // Id 2 already exists, so its entry at index 1 is replaced and the order is kept. Id 4 is new
    // and is appended at the end.
    library.upsert(soundNumber(2, "replaced"));
    ASSERT_EQ(library.sounds.size(), 3u);
    EXPECT_EQ(library.sounds[1].name(), "replaced");
    EXPECT_EQ(library.sounds[2].name(), "three");

    library.upsert(soundNumber(4, "four"));
    ASSERT_EQ(library.sounds.size(), 4u);
    EXPECT_EQ(library.sounds[3].name(), "four");
}

TEST(CustomSoundLibrary, EditsChangeOnlyTheFirstSoundWithTheId) {
    // Two entries with one id can come from a hand-edited store; edits reach the first one only.
    CustomSoundLibrary library{{soundNumber(1, "a"), soundNumber(2, "b"), soundNumber(1, "c")}};
    const std::string id = library.sounds[0].id();

    // The name is trimmed to "Kick", gain 9.0 clamps to 2.0 and pitch -30 clamps to -12.
    library.rename(id, "  Kick \n");
    library.setGain(id, 9.0);
    library.setPitch(id, -30);
    EXPECT_EQ(library.sounds[0].name(), "Kick");
    EXPECT_EQ(library.sounds[0].gain(), 2.0);
    EXPECT_EQ(library.sounds[0].pitch(), -12);
    EXPECT_EQ(library.sounds[2], soundNumber(1, "c"));

    // A NaN gain falls back to 1.0; it is not clamped.
    library.setGain(id, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(library.sounds[0].gain(), 1.0);

    // remove returns the removed sound. The later duplicate "c" stays and moves to index 1.
    const auto removed = library.remove(id);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name(), "Kick");
    ASSERT_EQ(library.sounds.size(), 2u);
    EXPECT_EQ(library.sounds[1].name(), "c");
}

TEST(CustomSoundLibrary, BlankNamesAndUnknownIdsChangeNothing) {
    const auto before = threeSounds();
    auto library = before;
    const std::string id = library.sounds[0].id();
    // The ideographic space U+3000 counts as blank as well.
    library.rename(id, " \n\t\u3000 ");
    library.rename(id, "");
    library.rename("custom:unknown", "Name");
    library.setGain("custom:unknown", 0.5);
    library.setPitch("custom:unknown", 5);
    EXPECT_EQ(library.remove("custom:unknown"), std::nullopt);
    // Library equality covers every sound in order, so any change would show here.
    EXPECT_EQ(library, before);
}

TEST(CustomSoundLibrary, EncodesAndDecodesBackInOrder) {
    const auto library = threeSounds();
    const auto json = library.encode();
    ASSERT_TRUE(json);
    EXPECT_EQ(CustomSoundLibrary::decode(nlohmann::json(*json)), library);
    EXPECT_EQ(CustomSoundLibrary::decodeText(json->dump()), library);
    // An empty library still encodes, as an object with an empty "sounds" array.
    EXPECT_EQ(CustomSoundLibrary{}.encode()->dump(), R"({"sounds":[]})");

    auto broken = library;
    // One sound with an infinite duration makes encoding the whole library fail.
    broken.upsert(CustomSound::make(library.sounds[0].id(), "x", library.sounds[0].fileName(), 1.0,
                                    std::numeric_limits<double>::infinity(), 0));
    EXPECT_FALSE(broken.encode());
}

TEST(CustomSoundLibrary, DecodingDropsBadSoundsAndKeepsTheRestInOrder) {
    const auto valid1 = *soundNumber(1).encode();
    const auto valid2 = *soundNumber(2).encode();
    auto invalid = valid1;
    // The file name no longer agrees with the id, so this entry does not decode.
    invalid["fileName"] = "other.caf";
    // The invalid entry, 42 and null are dropped. The repeated valid1 is kept in its place.
    nlohmann::json json = {{"sounds", {valid1, invalid, 42, nullptr, valid2, valid1}}};
    const auto library = CustomSoundLibrary::decode(json);
    ASSERT_TRUE(library);
    // The duplicate stays: decoding keeps whatever the stored list held.
    EXPECT_EQ(library->sounds, (std::vector<CustomSound>{soundNumber(1), soundNumber(2), soundNumber(1)}));
}

TEST(CustomSoundLibrary, TopLevelMustBeAnObjectAndSoundsAList) {
    struct Case {
        const char* text;
        std::optional<std::size_t> count;
    };
    // An object whose "sounds" is missing, null or not an array gives an empty library. A top
    // level that is not an object, or text that does not parse, gives nullopt.
    const Case cases[] = {
        {"{}", 0},
        {R"({"sounds":null})", 0},
        {R"({"sounds":{"a":1}})", 0},
        {R"({"sounds":"x","other":1})", 0},
        {"[]", std::nullopt},
        {"null", std::nullopt},
        {"not json", std::nullopt},
        {R"({"sounds":[)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto library = CustomSoundLibrary::decodeText(c.text);
        ASSERT_EQ(library.has_value(), c.count.has_value()) << c.text;
        if (library) {
            EXPECT_EQ(library->sounds.size(), *c.count) << c.text;
        }
    }
    // Nesting beyond the parser's limit is refused instead of overflowing the stack later.
    const std::string deep = R"({"sounds":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(CustomSoundLibrary::decodeText(deep), std::nullopt);
}

TEST(CustomSoundLibrary, SoundIDsOfAList) {
    const auto library = threeSounds();
    const auto ids = CustomSoundLibrary::soundIDs(library.sounds);
    EXPECT_EQ(ids.size(), 3u);
    // soundIDs returns a set, so membership is checked with count.
    EXPECT_TRUE(ids.count(library.sounds[2].id()));
    EXPECT_TRUE(CustomSoundLibrary::soundIDs({}).empty());
}

}  // namespace
}  // namespace tappino
