/*
 * Unit tests for DeciderSettings and its nested records. They cover the defaults, the memberwise
 * make functions and which of them clamp, and normalized() with its ranges and its rule that key
 * sounds need both map and base. They also cover resolved() against a set of available sound
 * names, field-by-field equality including NaN and Unicode normalization, warnings in order,
 * merging of global preferences, the ASMR variant and the enums' raw names. Each test starts from
 * default settings, assigns a few fields and checks one derived result.
 */
#include "core/DeciderSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tappino {
namespace {

// Out-of-range inputs used below; NaN also makes equality fail.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(DeciderSettings, DefaultsAndMemberwiseMake) {
    const auto& d = DeciderSettings::defaults();
    // defaults() hands back one shared instance, so every call yields the same address.
    EXPECT_EQ(&d, &DeciderSettings::defaults());
    EXPECT_TRUE(d.englishEnabled);
    EXPECT_EQ(d.playMode, PlayMode::burstOnly);
    EXPECT_EQ(d.burstIdleSeconds, 2.0);
    EXPECT_EQ(d.burstKeyCount, 5);
    EXPECT_EQ(d.englishSound, "click");
    EXPECT_EQ(d.accentSound, "accent");
    EXPECT_EQ(d.japaneseSound, std::nullopt);
    EXPECT_EQ(d.japaneseVolume, 0.4);
    EXPECT_EQ(d.japanesePlayMode, PlayMode::always);
    EXPECT_EQ(d.englishRotation, Rotation::random);
    EXPECT_EQ(d.noticeOutput, NoticeOutput::sound);
    EXPECT_TRUE(d.lightMenuBar);
    EXPECT_EQ(d.englishScale, ScaleSettings{});

    // make takes all 29 fields positionally in declaration order, so adding or reordering a field
    // means updating this call.
    const auto made = DeciderSettings::make(
        d.englishEnabled, d.playMode, 50.0, 99, d.accentOnSwitch, d.englishSound, 3.0, d.accentSound,
        d.japaneseSound, d.japaneseVolume, d.japanesePlayMode, d.specialKeys, d.englishVariants,
        d.englishRotation, d.japaneseVariants, d.japaneseRotation, 30, -30, d.pitchJitter,
        ScaleSettings{true, ScaleKind::major, 40, 9}, d.japaneseScale, d.quietAfterSwitchKey,
        d.quietAfterShiftLetter, d.noticeOutput, d.lightMenuBar, d.lightScreenEdge, MarginBell{"bell", 5},
        {{3, "x"}}, std::nullopt);
    // Only the pitches are clamped; everything else is stored as given.
    EXPECT_EQ(made.englishPitch, 12);
    EXPECT_EQ(made.japanesePitch, -12);
    EXPECT_EQ(made.burstIdleSeconds, 50.0);
    EXPECT_EQ(made.burstKeyCount, 99);
    EXPECT_EQ(made.englishVolume, 3.0);
    // make keeps a tonic of 40 even though normalized() would cut it to 11.
    EXPECT_EQ(made.englishScale.tonic, 40);
    EXPECT_EQ(made.marginBell->afterCharacters, 5);
    // make keeps a map with no base; normalized() would clear it.
    EXPECT_EQ(made.keySounds.size(), 1u);
}

TEST(DeciderSettings, NestedMakeClamps) {
    // The record's make clamps pitch to -12..12 but leaves a volume of 2.0, which normalized()
    // would cut to 1.0.
    EXPECT_EQ(SpecialKeySound::make("s", 2.0, KeyScope::englishOnly, -13).pitch, -12);
    EXPECT_EQ(SpecialKeySound::make("s", 2.0, KeyScope::englishOnly, 13).volume, 2.0);
    EXPECT_EQ(MarginBell::make("b", 119).afterCharacters, 119);
    // Character counts are clamped into 20..120; -5 becomes the lower bound 20, not the default
    // 60.
    EXPECT_EQ(MarginBell::make("b", 121).afterCharacters, 120);
    EXPECT_EQ(MarginBell::make("b", -5).afterCharacters, 20);
    EXPECT_EQ(MarginBell::defaultAfterCharacters, 60);
    EXPECT_EQ(MarginBell::afterCharactersRange.lowerBound, 20);
    EXPECT_EQ(MarginBell::afterCharactersRange.upperBound, 120);
}

TEST(DeciderSettings, NormalizedEnforcesEveryRange) {
    struct DoubleCase {
        double in;
        double idle;
        double english;
        double japanese;
    };
    // Each row gives an input and the expected idle seconds, English volume and Japanese volume.
    // NaN falls back to the defaults 2.0, 0.6 and 0.4, idle time is clamped to 1..10, and volumes
    // to 0..1. For example, 12 gives 10, 1, 1 and -0.2 gives 1, 0, 0.
    const DoubleCase doubles[] = {
        {notANumber, 2.0, 0.6, 0.4}, {0.5, 1.0, 0.5, 0.5},  {12, 10.0, 1.0, 1.0},  {3.25, 3.25, 1.0, 1.0},
        {-0.2, 1.0, 0.0, 0.0},       {inf, 10.0, 1.0, 1.0}, {-inf, 1.0, 0.0, 0.0},
    };
    for (const auto& c : doubles) {
        DeciderSettings s;
        s.burstIdleSeconds = c.in;
        s.englishVolume = c.in;
        s.japaneseVolume = c.in;
        const auto n = s.normalized();
        EXPECT_EQ(n.burstIdleSeconds, c.idle) << c.in;
        EXPECT_EQ(n.englishVolume, c.english) << c.in;
        EXPECT_EQ(n.japaneseVolume, c.japanese) << c.in;
    }

    DeciderSettings s;
    // A burst key count of 0 rises to the lower bound 1.
    s.burstKeyCount = 0;
    s.englishPitch = 40;
    s.japanesePitch = -40;
    // A NaN volume in a special key falls back to 0.6 and a pitch of 30 drops to 12.
    s.specialKeys[SpecialKey::tab] = SpecialKeySound{"pop", notANumber, KeyScope::japaneseOnly, 30};
    s.specialKeys[SpecialKey::space] = SpecialKeySound{"tick", 1.5, KeyScope::both, -30};
    // A tonic of 14 becomes 11 and 0 octaves become 1; for the second scale, -3 becomes 0 and 5
    // becomes 3. The enabled flag, kind and motion are kept even for a disabled scale.
    s.englishScale = ScaleSettings{true, ScaleKind::ryukyu, 14, 0, ScaleMotion::upDown};
    s.japaneseScale = ScaleSettings{false, ScaleKind::minor, -3, 5, ScaleMotion::random};
    // 10 characters rises to the lower bound 20.
    s.marginBell = MarginBell{"bell", 10};
    const auto n = s.normalized();
    EXPECT_EQ(n.burstKeyCount, 1);
    EXPECT_EQ(n.englishPitch, 12);
    EXPECT_EQ(n.japanesePitch, -12);
    EXPECT_EQ(n.specialKeys.at(SpecialKey::tab), (SpecialKeySound{"pop", 0.6, KeyScope::japaneseOnly, 12}));
    EXPECT_EQ(n.specialKeys.at(SpecialKey::space), (SpecialKeySound{"tick", 1.0, KeyScope::both, -12}));
    EXPECT_EQ(n.englishScale, (ScaleSettings{true, ScaleKind::ryukyu, 11, 1, ScaleMotion::upDown}));
    EXPECT_EQ(n.japaneseScale, (ScaleSettings{false, ScaleKind::minor, 0, 3, ScaleMotion::random}));
    EXPECT_EQ(n.marginBell, (MarginBell{"bell", 20}));
    // Normalizing is idempotent.
    EXPECT_EQ(n.normalized(), n);

    // Upper bounds: 25 becomes 20 and 500 characters becomes 120.
    s.burstKeyCount = 25;
    s.marginBell = MarginBell{"bell", 500};
    EXPECT_EQ(s.normalized().burstKeyCount, 20);
    EXPECT_EQ(s.normalized().marginBell->afterCharacters, 120);
}

TEST(DeciderSettings, NormalizedClearsKeySoundsWithoutBothHalves) {
    DeciderSettings mapOnly;
    // Key sounds need both halves: a map alone is cleared, a base alone is cleared, and both
    // together are kept unchanged.
    mapOnly.keySounds = {{0, "a"}, {1, "b"}, {2, "c"}};
    EXPECT_TRUE(mapOnly.normalized().keySounds.empty());

    DeciderSettings baseOnly;
    baseOnly.keySoundsBase = "click";
    EXPECT_EQ(baseOnly.normalized().keySoundsBase, std::nullopt);

    DeciderSettings both = mapOnly;
    both.keySoundsBase = "click";
    EXPECT_EQ(both.normalized().keySounds.size(), 3u);
    EXPECT_EQ(both.normalized().keySoundsBase, "click");
}

TEST(DeciderSettings, ResolvedDropsOrReplacesMissingSounds) {
    const std::set<std::string> available{"pop", "thock", "bell", "tick", "base"};
    DeciderSettings s;
    // Missing main sounds fall back to fixed names ("click", "accent") or to none for Japanese.
    // Missing variants, special keys and the bell are removed. Values that resolution doesn't look
    // at, such as a volume of 2.0 or a burst count of 99, pass through unclamped.
    s.englishSound = "custom:gone";
    s.accentSound = "custom:gone";
    s.japaneseSound = "custom:gone";
    s.englishVariants = {"pop", "custom:gone", "pop"};
    s.japaneseVariants = {"missing", "thock"};
    s.specialKeys[SpecialKey::tab] = SpecialKeySound{"missing", 0.5, KeyScope::both, 0};
    s.specialKeys[SpecialKey::space] = SpecialKeySound{"tick", 2.0, KeyScope::both, 0};
    s.marginBell = MarginBell{"missing", 60};
    s.burstKeyCount = 99;
    const auto r = s.resolved(available);
    // The fallbacks are not looked up: "click" is not available either.
    EXPECT_EQ(r.englishSound, "click");
    EXPECT_EQ(r.accentSound, "accent");
    EXPECT_EQ(r.japaneseSound, std::nullopt);
    // Variant filtering keeps order and duplicates.
    EXPECT_EQ(r.englishVariants, (std::vector<std::string>{"pop", "pop"}));
    EXPECT_EQ(r.japaneseVariants, (std::vector<std::string>{"thock"}));
    EXPECT_EQ(r.specialKeys.size(), 1u);
    EXPECT_EQ(r.specialKeys.count(SpecialKey::space), 1u);
    EXPECT_EQ(r.marginBell, std::nullopt);
    EXPECT_EQ(r.burstKeyCount, 99);

    DeciderSettings present;
    present.japaneseSound = "thock";
    present.marginBell = MarginBell{"bell", 60};
    const auto kept = present.resolved(available);
    EXPECT_EQ(kept.japaneseSound, "thock");
    EXPECT_EQ(kept.marginBell, present.marginBell);
}

TEST(DeciderSettings, ResolvedKeySounds) {
    const std::set<std::string> available{"a", "b", "base"};
    struct Case {
        std::map<std::uint16_t, std::string> map;
        std::optional<std::string> base;
        std::size_t keptEntries;
        bool keepsBase;
    };
    // Each row gives a map, a base, the expected number of kept entries and whether the base
    // survives. Entries with a missing sound are dropped; a missing base clears everything; an
    // empty remainder drops the base.
    const Case cases[] = {
        {{{0, "a"}, {1, "b"}}, "gone", 0, false},    // base missing: all cleared though every entry exists
        {{{0, "a"}, {1, "gone"}}, "base", 1, true},  // one entry dropped
        {{{0, "gone"}}, "base", 0, false},           // nothing left: base dropped too
        {{{0, "a"}, {1, "gone"}}, std::nullopt, 1, false},  // without a base the rest stays
    };
    for (const auto& c : cases) {
        DeciderSettings s;
        s.keySounds = c.map;
        s.keySoundsBase = c.base;
        const auto r = s.resolved(available);
        EXPECT_EQ(r.keySounds.size(), c.keptEntries) << c.base.value_or("-");
        EXPECT_EQ(r.keySoundsBase.has_value(), c.keepsBase) << c.base.value_or("-");
    }
}

TEST(DeciderSettings, EqualityOverEveryField) {
    const DeciderSettings base;
    // A default-constructed value equals defaults().
    EXPECT_EQ(base, DeciderSettings::defaults());

    using Change = void (*)(DeciderSettings&);
    // One change per field, 29 in all, each to a value that differs from the default; the failure
    // message's field number is the entry's position. A new field needs a new entry here, or
    // equality could silently ignore it.
    const Change changes[] = {
        [](DeciderSettings& s) { s.englishEnabled = false; },
        [](DeciderSettings& s) { s.playMode = PlayMode::always; },
        [](DeciderSettings& s) { s.burstIdleSeconds = 2.5; },
        [](DeciderSettings& s) { s.burstKeyCount = 6; },
        [](DeciderSettings& s) { s.accentOnSwitch = false; },
        [](DeciderSettings& s) { s.englishSound = "pop"; },
        [](DeciderSettings& s) { s.englishVolume = 0.7; },
        [](DeciderSettings& s) { s.accentSound = "pop"; },
        [](DeciderSettings& s) { s.japaneseSound = "click"; },
        [](DeciderSettings& s) { s.japaneseVolume = 0.5; },
        [](DeciderSettings& s) { s.japanesePlayMode = PlayMode::burstOnly; },
        [](DeciderSettings& s) {
            s.specialKeys[SpecialKey::tab] = SpecialKeySound{"pop", 0.6, KeyScope::both, 0};
        },
        [](DeciderSettings& s) { s.englishVariants = {"pop"}; },
        [](DeciderSettings& s) { s.englishRotation = Rotation::sequential; },
        [](DeciderSettings& s) { s.japaneseVariants = {"pop"}; },
        [](DeciderSettings& s) { s.japaneseRotation = Rotation::sequential; },
        [](DeciderSettings& s) { s.englishPitch = 1; },
        [](DeciderSettings& s) { s.japanesePitch = 1; },
        [](DeciderSettings& s) { s.pitchJitter = true; },
        [](DeciderSettings& s) { s.englishScale.motion = ScaleMotion::random; },
        [](DeciderSettings& s) { s.japaneseScale.octaves = 2; },
        [](DeciderSettings& s) { s.quietAfterSwitchKey = true; },
        [](DeciderSettings& s) { s.quietAfterShiftLetter = true; },
        [](DeciderSettings& s) { s.noticeOutput = NoticeOutput::light; },
        [](DeciderSettings& s) { s.lightMenuBar = false; },
        [](DeciderSettings& s) { s.lightScreenEdge = true; },
        [](DeciderSettings& s) {
            s.marginBell = MarginBell{"bell", 60};
        },
        [](DeciderSettings& s) {
            s.keySounds = {{1, "pop"}};
        },
        [](DeciderSettings& s) { s.keySoundsBase = "click"; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        DeciderSettings changed = base;
        changes[i](changed);
        EXPECT_FALSE(changed.isEqual(base)) << "field " << i + 1;
        // Both isEqual and operator== are checked, so the two must agree field by field.
        EXPECT_FALSE(base == changed) << "field " << i + 1;
    }
}

TEST(DeciderSettings, EqualityOfNumbersAndTexts) {
    DeciderSettings a;
    a.englishVolume = notANumber;
    const DeciderSettings b = a;
    // NaN makes a value unequal even to itself, top-level or inside a special key, so equality is
    // not reflexive here.
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(a));

    DeciderSettings special;
    special.specialKeys[SpecialKey::tab] = SpecialKeySound{"pop", notANumber, KeyScope::both, 0};
    EXPECT_FALSE(special.isEqual(special));

    // Precomposed and decomposed "é" are the same text; a different letter is not.
    const std::string composed = "caf\xC3\xA9";
    const std::string decomposed = "cafe\xCC\x81";
    DeciderSettings x;
    DeciderSettings y;
    x.englishSound = composed;
    y.englishSound = decomposed;
    x.englishVariants = {composed, "pop"};
    y.englishVariants = {decomposed, "pop"};
    x.keySounds = {{5, composed}};
    y.keySounds = {{5, decomposed}};
    x.keySoundsBase = composed;
    y.keySoundsBase = decomposed;
    x.marginBell = MarginBell{composed, 60};
    y.marginBell = MarginBell{decomposed, 60};
    // Texts are compared after Unicode normalization in every text field: sounds, variants, key
    // sounds, the base and the bell.
    EXPECT_TRUE(x.isEqual(y));
    y.englishVariants = {"cafe", "pop"};
    EXPECT_FALSE(x.isEqual(y));
    // A list of a different length is unequal even when its first element matches.
    y.englishVariants = {decomposed};
    EXPECT_FALSE(x.isEqual(y));
}

TEST(DeciderSettings, WarningsInOrder) {
    struct Case {
        std::optional<std::string> japaneseSound;
        ScaleSettings englishScale;
        ScaleSettings japaneseScale;
        std::vector<SettingsWarning> expected;
    };
    // The scales differ from cMajor in a single property each: octaves and motion (cMajorWide),
    // the enabled flag, the tonic, or the kind. Only cMajorWide still counts as the same scale.
    const ScaleSettings cMajor{true, ScaleKind::major, 0, 1, ScaleMotion::ascending};
    const ScaleSettings cMajorWide{true, ScaleKind::major, 0, 3, ScaleMotion::random};
    const ScaleSettings cMajorOff{false, ScaleKind::major, 0, 1, ScaleMotion::ascending};
    const ScaleSettings dMajor{true, ScaleKind::major, 2, 1, ScaleMotion::ascending};
    const ScaleSettings cMinor{true, ScaleKind::minor, 0, 1, ScaleMotion::ascending};
    // Two default scales raise no scale warning; a Japanese sound of "click", which equals the
    // default English sound, raises the sound warning.
    const Case cases[] = {
        {std::nullopt, {}, {}, {}},
        {"click", {}, {}, {SettingsWarning::sameSoundForEnglishAndJapanese}},
        {"pop", cMajor, cMajorWide, {SettingsWarning::sameScaleForEnglishAndJapanese}},
        {"click",
         cMajor,
         cMajor,
         {SettingsWarning::sameSoundForEnglishAndJapanese, SettingsWarning::sameScaleForEnglishAndJapanese}},
        {"pop", cMajor, cMajorOff, {}},
        {"pop", cMajor, dMajor, {}},
        {"pop", cMajor, cMinor, {}},
    };
    for (const auto& c : cases) {
        DeciderSettings s;
        s.japaneseSound = c.japaneseSound;
        s.englishScale = c.englishScale;
        s.japaneseScale = c.japaneseScale;
        // The vector comparison fixes the order: the sound warning comes before the scale warning.
        EXPECT_EQ(s.warnings(), c.expected) << c.japaneseSound.value_or("-");
    }
}

// Exactly quietAfterSwitchKey, quietAfterShiftLetter, noticeOutput, lightMenuBar and
// lightScreenEdge come from the user; the rest stay from the set, so the set's true
// quietAfterSwitchKey becomes false.
TEST(DeciderSettings, AdoptingGlobalPreferencesTakesOnlyTheFive) {
    DeciderSettings set;
    set.englishSound = "pop";
    set.quietAfterSwitchKey = true;
    set.noticeOutput = NoticeOutput::light;
    DeciderSettings user;
    user.englishSound = "thock";
    user.quietAfterShiftLetter = true;
    user.noticeOutput = NoticeOutput::soundAndLight;
    user.lightMenuBar = false;
    user.lightScreenEdge = true;
    const auto merged = set.adoptingGlobalPreferences(user);
    EXPECT_EQ(merged.englishSound, "pop");
    EXPECT_FALSE(merged.quietAfterSwitchKey);
    EXPECT_TRUE(merged.quietAfterShiftLetter);
    EXPECT_EQ(merged.noticeOutput, NoticeOutput::soundAndLight);
    EXPECT_FALSE(merged.lightMenuBar);
    EXPECT_TRUE(merged.lightScreenEdge);
}

// From the defaults, the ASMR variant sets play mode always and "thock" for both languages, and
// adds return and space special keys at volume 0.6, scope both, pitch 0. Applying it again changes
// nothing.
TEST(DeciderSettings, AsmrVariant) {
    DeciderSettings expected;
    expected.playMode = PlayMode::always;
    expected.englishSound = "thock";
    expected.japaneseSound = "thock";
    expected.specialKeys[SpecialKey::returnKey] = SpecialKeySound{"enterThunk", 0.6, KeyScope::both, 0};
    expected.specialKeys[SpecialKey::space] = SpecialKeySound{"spaceThock", 0.6, KeyScope::both, 0};
    const auto fromDefaults = DeciderSettings::defaults().asmrVariant();
    EXPECT_EQ(fromDefaults, expected);
    EXPECT_EQ(fromDefaults.asmrVariant(), fromDefaults);

    DeciderSettings custom;
    // Enabled English and an always-playing Japanese mode are forced on, while volume and variants
    // are kept. An existing return key keeps its volume, scope and pitch and only takes the new
    // sound; other keys stay as they are, and a missing space key is added.
    custom.englishEnabled = false;
    custom.japanesePlayMode = PlayMode::burstOnly;
    custom.englishVolume = 0.3;
    custom.englishVariants = {"pop"};
    custom.specialKeys[SpecialKey::returnKey] = SpecialKeySound{"bell", 0.8, KeyScope::englishOnly, -3};
    custom.specialKeys[SpecialKey::delete_] = SpecialKeySound{"tick", 0.2, KeyScope::japaneseOnly, 4};
    const auto asmr = custom.asmrVariant();
    EXPECT_TRUE(asmr.englishEnabled);
    EXPECT_EQ(asmr.japanesePlayMode, PlayMode::always);
    EXPECT_EQ(asmr.englishVolume, 0.3);
    EXPECT_EQ(asmr.englishVariants, custom.englishVariants);
    EXPECT_EQ(asmr.specialKeys.at(SpecialKey::returnKey),
              (SpecialKeySound{"enterThunk", 0.8, KeyScope::englishOnly, -3}));
    EXPECT_EQ(asmr.specialKeys.at(SpecialKey::delete_), custom.specialKeys.at(SpecialKey::delete_));
    EXPECT_EQ(asmr.specialKeys.at(SpecialKey::space),
              (SpecialKeySound{"spaceThock", 0.6, KeyScope::both, 0}));
}

// Raw names round-trip for every case and are matched case-sensitively; an empty string matches
// nothing, and allCases lists sequential and englishOnly first.
TEST(SettingsEnums, RawValuesRoundTrip) {
    for (auto m : playModeAllCases())
        EXPECT_EQ(playModeFromRawValue(playModeRawValue(m)), m);
    for (auto o : noticeOutputAllCases())
        EXPECT_EQ(noticeOutputFromRawValue(noticeOutputRawValue(o)), o);
    for (auto k : keyScopeAllCases())
        EXPECT_EQ(keyScopeFromRawValue(keyScopeRawValue(k)), k);
    for (auto r : rotationAllCases())
        EXPECT_EQ(rotationFromRawValue(rotationRawValue(r)), r);
    EXPECT_EQ(rotationAllCases().front(), Rotation::sequential);
    EXPECT_EQ(rotationFromRawValue("Sequential"), std::nullopt);
    EXPECT_EQ(noticeOutputRawValue(NoticeOutput::soundAndLight), "soundAndLight");
    EXPECT_EQ(keyScopeAllCases().front(), KeyScope::englishOnly);
    EXPECT_EQ(playModeFromRawValue("Always"), std::nullopt);
    EXPECT_EQ(keyScopeFromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace tappino
