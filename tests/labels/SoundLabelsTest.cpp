/*
 * Tests how sound ids and sound series turn into display names and summary lines. Built-in ids and
 * keyed-instrument notes and chords get fixed names. A custom sound's own name is used only when
 * no built-in id matches, and an id found nowhere is shown as itself. The summary tests build
 * SoundSeries values by hand and check the line order: a scope line first, then the per-key and
 * grouped sound lines, then the margin bell.
 */
#include "app/labels/SoundLabels.h"

#include "core/BuiltInSoundSeries.h"
#include "core/BuiltInSounds.h"
#include "core/KeyedInstruments.h"
#include "core/SoundSeries.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

CustomSound custom(const std::string& id, const std::string& name) {
    return CustomSound::make(id, name, "x.caf", 1.0, 0.5, 0);
}

// Passes an empty custom list, so only built-in naming or the fallback to the raw id can apply.
QString nameOf(const std::string& id) {
    return soundDisplayName(id, {});
}

TEST(SoundLabelsTest, SoundNames) {
    const std::string harpChord = KeyedInstruments::harp().enterSoundID();
    const std::string pianoChord = PianoNocturne::enterSoundID();
    // The harp chord is named after its instrument while the piano chord is not, note ids carry
    // the note in the name, and an id that matches nothing comes back unchanged instead of empty.
    const std::vector<std::pair<QString, QString>> cases{
        {nameOf("click"), "カチッ"},
        {nameOf("matcha"), "瓶"},
        {nameOf("slCompressor"), "コンプレッサー"},
        {nameOf("twFeed"), "紙送り"},
        {nameOf(KeyedInstruments::harp().soundIDForNote("Ds4")), "ハープ D♯4"},
        {nameOf(harpChord), "ハープの和音（Enter）"},
        {nameOf(pianoChord), "和音（Enter）"},
        {nameOf(PianoNocturne::soundIDForNote("C4")), "ピアノ C4"},
        {nameOf("custom:gone"), "custom:gone"},
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, expected);
}

TEST(SoundLabelsTest, CustomSoundsByTheirOwnNameButNeverOverABuiltInOne) {
    const std::vector<CustomSound> sounds{custom("custom:a", "A & <b>x</b>"), custom("click", "mine")};
    EXPECT_EQ(soundDisplayName("custom:a", sounds), "A & <b>x</b>");
    // A custom record that reuses the built-in id "click" does not replace the built-in name.
    EXPECT_EQ(soundDisplayName("click", sounds), "カチッ");
}

TEST(SoundLabelsTest, KeyedNoteNeedsTheInstrumentsCategory) {
    const std::string id = KeyedInstruments::harp().soundIDForNote("C2");
    // The same harp note id gets a note name only when the category passed is the harp series.
    // With the typing category, or an id that is not a note, the keyed lookup yields nullopt.
    EXPECT_EQ(builtInSoundKeyedNoteDisplayName(id, "stored", SoundCategory::harpSeries), "ハープ C2");
    EXPECT_EQ(builtInSoundKeyedNoteDisplayName(id, "stored", SoundCategory::typing), std::nullopt);
    EXPECT_EQ(builtInSoundKeyedNoteDisplayName("click", "カチッ", SoundCategory::typing), std::nullopt);
    // Not an instrument and not hand-picked: the stored name.
    EXPECT_EQ(builtInSoundDisplayName("unknown", "stored", SoundCategory::typing), "stored");
}

// Walks the whole built-in catalogue, so any sound without a display name fails with its id in the
// message.
TEST(SoundLabelsTest, EveryCatalogSoundHasAName) {
    for (const BuiltInSound& sound : BuiltInSounds::all())
        EXPECT_FALSE(builtInSoundDisplayName(sound.id(), sound.name(), sound.category()).isEmpty())
            << sound.id();
}

TEST(SoundLabelsTest, SeriesNames) {
    EXPECT_EQ(soundSeriesDisplayName(BuiltInSoundSeries::steamLocomotive()), "蒸気機関車");
    EXPECT_EQ(soundSeriesDisplayName(BuiltInSoundSeries::piano()), "ピアノ（ノクターン）");
    // A series that is not built in shows its stored name, with the ampersand kept as plain text.
    SoundSeries other;
    other.id = "mine";
    other.name = "My & series";
    EXPECT_EQ(soundSeriesDisplayName(other), "My & series");
}

TEST(SoundLabelsTest, SummaryGroupsSpecialKeysBySoundInKeyOrder) {
    SoundSeries series;
    series.id = "x";
    series.scope = SeriesScope::specialKeysOnly;
    // Keys that share a sound form one line. The expected lines put the pop group before the click
    // group and list keys in an order different from the order written here, so the summary does
    // not keep insertion order.
    series.specialKeys = {{SpecialKey::tab, "click"},
                          {SpecialKey::delete_, "click"},
                          {SpecialKey::returnKey, "pop"},
                          {SpecialKey::space, "pop"},
                          {SpecialKey::kana, "pop"}};
    // The margin bell adds a final line naming its column, here 60.
    series.marginBell = MarginBell::make("twBell", 60);
    EXPECT_EQ(
        soundSeriesSummaryLines(series),
        (QStringList{"特別キーの音だけを替えます。文字キーの音は今のままです。",
                     "Return / スペース / かな: ポッ", "Delete / Tab: カチッ", "マージンベル: 60 文字目"}));
}

TEST(SoundLabelsTest, SummaryOfCharacterSounds) {
    SoundSeries plain;
    plain.scope = SeriesScope::specialKeysOnly;
    // A specialKeysOnly series with no sounds set still yields the scope line on its own.
    EXPECT_EQ(soundSeriesSummaryLines(plain).size(), 1u);

    SoundSeries typed;
    typed.scope = SeriesScope::allKeys;
    typed.characterSound = "click";
    EXPECT_EQ(soundSeriesSummaryLines(typed),
              (QStringList{"文字キーと特別キーの音をすべて替えます。英字・日本語とも常に鳴らします。",
                           "文字キー: カチッ"}));

    // An unknown series with per-key sounds reads as rising rows.
    typed.keySounds = {{0, "click"}};
    // Once keySounds is present, the character line describes per-key sounds and characterSound
    // moves to a separate line for the remaining keys.
    const auto lines = soundSeriesSummaryLines(typed);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "文字・数字・記号のキー: キーごとに決まった音（下の段ほど低く、左ほど低い）");
    EXPECT_EQ(lines[2], "そのほかのキー: カチッ");

    // Per-key sounds without a character sound give no character line.
    typed.characterSound.reset();
    // Clearing characterSound drops both key lines and leaves only the scope line, even though
    // keySounds is still set.
    EXPECT_EQ(soundSeriesSummaryLines(typed).size(), 1u);
}

TEST(SoundLabelsTest, SummaryOfEveryInstrumentNamesItsRows) {
    // Each keyed instrument's series must give at least three lines. The wording of the per-key
    // line depends on whether that instrument's rows rise upward.
    for (const KeyedInstrument& instrument : KeyedInstruments::all()) {
        const auto lines = soundSeriesSummaryLines(instrument.series());
        ASSERT_GE(lines.size(), 3);
        const QString expected =
            instrument.rowsRiseUpward()
                ? "文字・数字・記号のキー: キーごとに決まった音（下の段ほど低く、左ほど低い）"
                : "文字・数字・記号のキー: キーごとに決まった音（段の中は左ほど低い）";
        EXPECT_EQ(lines[1], expected) << instrument.seriesID();
    }
}

}  // namespace
}  // namespace tappino
