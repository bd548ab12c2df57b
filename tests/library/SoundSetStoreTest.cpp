/*
 * Checks how SoundSetStore keeps user sound sets: loading them from stored JSON text, normalising
 * names, saving after each real change, and keeping the stored text when encoding fails.
 * loadUserSets reads what FakeDefaults holds under soundSets, so each check of a reload also
 * checks what was saved.
 */
#include "app/library/SoundSetArchive.h"
#include "app/library/SoundSetStore.h"

#include "core/BuiltInSoundSets.h"
#include "core/Json.h"
#include "support/FakeDefaults.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Well-formed UUID texts used as set ids in the stored arrays.
constexpr const char* kA = "11111111-2222-4333-8444-555555555555";
constexpr const char* kB = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";
constexpr const char* kC = "99999999-8888-4777-8666-555555555555";

std::string storedArray(const std::string& elements) {
    return "[" + elements + "]";
}

std::vector<std::string> names(const std::vector<SoundSet>& sets) {
    std::vector<std::string> out;
    for (const auto& s : sets)
        out.push_back(s.name());
    return out;
}

TEST(SoundSetStore, LoadsLenientlyDroppingBadDuplicateAndBuiltInElements) {
    const std::string builtIn = BuiltInSoundSets::all()[0].id().upperText();
    // kA is kept; kB without settings is dropped; kC is kept with its name trimmed; the second kA
    // is dropped as a duplicate; the built-in id, given in upper case, is dropped; the non-UUID
    // id, 42 and null are dropped. The last kB is kept under the default name, since its name is
    // blank and the earlier kB never loaded.
    const std::string text =
        storedArray(std::string(R"({"id":")") + kA + R"(","name":"first","settings":{}},)" +  //
                    R"({"id":")" + kB + R"(","name":"no settings"},)" +                       //
                    R"({"id":")" + kC + R"(","name":"  third  ","settings":{"burstKeyCount":50}},)" +
                    R"({"id":")" + std::string(kA) + R"(","name":"again","settings":{}},)" +  //
                    R"({"id":")" + builtIn + R"(","name":"builtin","settings":{}},)" +        //
                    R"({"id":"not-a-uuid","name":"x","settings":{}},)" +                      //
                    R"(42, null,)" +                                                          //
                    R"({"id":")" + std::string(kB) + R"(","name":"      ","settings":{}})");
    const auto sets = SoundSetStore::loadUserSets(text);
    EXPECT_EQ(names(sets), (std::vector<std::string>{"first", "third", SoundSetStore::defaultSetName()}));
    EXPECT_EQ(sets[1].settings().burstKeyCount, 20);  // normalised on load
    EXPECT_EQ(sets[0].id(), *Uuid::parse(kA));
    for (const auto& s : sets)
        EXPECT_FALSE(s.isBuiltIn());

    // Nothing stored, an object instead of an array, and text that is not JSON all load as no
    // sets.
    for (const std::optional<std::string>& junk :
         {std::optional<std::string>(), std::optional<std::string>("{}"),
          std::optional<std::string>("nope")}) {
        EXPECT_TRUE(SoundSetStore::loadUserSets(junk).empty());
    }
}

TEST(SoundSetStore, NamesAreTrimmedAndCutToAHundredCharacters) {
    // Surrounding spaces and newlines are trimmed and inner spaces stay; a name that is all white
    // space has no normalised form.
    EXPECT_EQ(SoundSetStore::normalizedName("  a b \n"), "a b");
    EXPECT_EQ(SoundSetStore::normalizedName(" \n\t "), std::nullopt);
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "あ";
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "あ";
    // The cut counts characters, not bytes: 150 multi-byte characters become the first 100.
    EXPECT_EQ(SoundSetStore::normalizedName(longName), hundred);
}

// A name is stable: what one load makes of it, the next load keeps. A cut that lands on white
// space trims it off at once.
TEST(SoundSetStore, ANameCutOnWhiteSpaceIsTrimmedAgainInTheStoreAndInImportedArchives) {
    const std::string a99(99, 'a');
    struct Case {
        std::string name;
        std::string expected;
    };
    // For example, a99 plus a space and b is 101 characters: the cut keeps a99 and the space, and
    // trimming then removes the space, so normalising the result again changes nothing.
    const Case cases[] = {
        {a99 + " b", a99},
        {a99 + "\u3000b", a99},  // an ideographic space
        {" " + a99 + "  xyz", a99},
        {std::string(100, 'a') + " b", std::string(100, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = SoundSetStore::normalizedName(c.name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, c.expected);
        EXPECT_EQ(SoundSetStore::normalizedName(*stored), stored) << "the next load changes nothing";
        // Archive names follow the same rule; the fallback is never used, because no case is
        // blank.
        EXPECT_EQ(SoundSetArchive::archiveName(c.name, "fallback"), c.expected);
    }
}

TEST(SoundSetStore, EveryChangeIsSavedAndReadsBackExactly) {
    FakeDefaults defaults;
    SoundSetStore store(defaults);
    DeciderSettings odd = DeciderSettings::defaults();
    odd.burstKeyCount = 99;  // kept exactly as passed
    // A name of only newlines becomes the default set name.
    const SoundSet a = store.add("\n\n", odd);
    EXPECT_EQ(a.name(), SoundSetStore::defaultSetName());
    EXPECT_EQ(store.userSets().back().settings().burstKeyCount, 99);
    const SoundSet b = store.add("  Second ", DeciderSettings::defaults());
    EXPECT_EQ(b.name(), "Second");

    auto reloaded = [&] { return SoundSetStore::loadUserSets(defaults.data("soundSets")); };
    EXPECT_EQ(names(reloaded()), (std::vector<std::string>{SoundSetStore::defaultSetName(), "Second"}));

    // None of the next three calls changes anything (a blank rename, renaming a built-in set,
    // removing an unknown id), so none of them writes.
    int writes = defaults.writeCount;
    store.rename(b.id(), "   ");
    store.rename(BuiltInSoundSets::all()[1].id(), "hijack");
    store.remove(*Uuid::parse(kC));
    EXPECT_EQ(defaults.writeCount, writes);

    store.rename(b.id(), "Renamed");
    store.remove(a.id());
    const auto sets = reloaded();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name(), "Renamed");
    EXPECT_EQ(sets[0].id(), b.id());

    // find also returns built-in sets, which the user set list does not hold.
    EXPECT_EQ(store.find(BuiltInSoundSets::all()[2].id())->name(), BuiltInSoundSets::all()[2].name());
    EXPECT_EQ(store.find(b.id())->name(), "Renamed");
    EXPECT_FALSE(store.find(a.id()));
}

TEST(SoundSetStore, AFailedEncodeKeepsWhatWasStored) {
    FakeDefaults defaults;
    SoundSetStore store(defaults);
    store.add("good", DeciderSettings::defaults());
    const auto before = defaults.data("soundSets");
    DeciderSettings bad = DeciderSettings::defaults();
    // An infinite volume cannot be encoded, so this add is not saved and the earlier stored text
    // stays as it was.
    bad.englishVolume = std::numeric_limits<double>::infinity();
    store.add("bad", bad);
    EXPECT_EQ(defaults.data("soundSets"), before);
}

}  // namespace
}  // namespace tappino
