/*
 * Checks the six built-in keyed instruments and the KeyedInstrument rules behind them. The
 * instrument list is compared field by field against a table. Notes must rise strictly, and every
 * note must be played by some key of the four keyboard rows. Sound lists put the notes first and
 * the chord last. Sound IDs are the two-letter prefix followed by a known note or "Enter". Small
 * fixtures built from hand-made note lists test how rows are paired with keys and when they count
 * as rising upward.
 */
#include "core/KeyboardRows.h"
#include "core/KeyedInstrument.h"
#include "core/KeyedInstruments.h"

#include <gtest/gtest.h>

#include <set>

namespace tappino {
namespace {

// Semitone number of a note such as "Ds3", so that orderings can be checked.
int semitone(const std::string& note) {
    // Pitch class of the letter, plus one when the second character is 's', plus 12 per octave
    // digit read from the last character. "Ds3" is 2 + 1 + 36 = 39 and "C4" is 48. Only names of
    // two or three characters with a one-digit octave are handled.
    static const std::map<char, int> pitchClass{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                {'G', 7}, {'A', 9}, {'B', 11}};
    const bool sharp = note.size() == 3 && note[1] == 's';
    return pitchClass.at(note[0]) + (sharp ? 1 : 0) + 12 * (note.back() - '0');
}

// Prefix "tt", so sound IDs such as "ttC4" come out; the three note arguments after the names are
// all "C4".
KeyedInstrument fixture(std::vector<std::string> notes, std::vector<std::vector<std::string>> rowNotes) {
    return KeyedInstrument("tt", "test", "テスト", SoundCategory::pianoSeries, "テスト", "テストの和音",
                           std::move(notes), std::move(rowNotes), "C4", "C4", "C4");
}

TEST(KeyedInstruments, TheSixInstrumentsWithTheirNamesAndNotes) {
    // One expected row per instrument, in the order KeyedInstruments::all returns them.
    struct Expected {
        const char* prefix;
        const char* seriesID;
        const char* seriesName;
        const char* notePrefixName;
        const char* enterName;
        std::size_t noteCount;
        const char* lowest;
        const char* highest;
        const char* character;
        const char* space;
        const char* del;
        bool rises;
    };
    const Expected expected[] = {
        {"pn", "pianoNocturne", "ピアノ（ノクターン）", "ピアノ", "和音（Enter）", 33, "C2", "Gs6", "As4",
         "As3", "G3", true},
        {"hp", "harp", "ハープ", "ハープ", "ハープの和音（Enter）", 38, "C2", "Gs7", "As4", "As3", "G3",
         true},
        {"mb", "marimba", "マリンバ", "マリンバ", "マリンバの和音（Enter）", 33, "C2", "Gs6", "As4", "As3",
         "G3", true},
        {"xy", "xylophone", "木琴", "木琴", "木琴の和音（Enter）", 20, "C5", "Gs7", "As6", "As5", "G5", true},
        {"gl", "glockenspiel", "グロッケン", "グロッケン", "グロッケンの和音（Enter）", 16, "C6", "Ds8",
         "As6", "As6", "G6", false},
        {"pz", "pizzicato", "ピチカート", "ピチカート", "ピチカートの和音（Enter）", 29, "C2", "Ds6", "As4",
         "As3", "G3", false},
    };
    const auto& all = KeyedInstruments::all();
    ASSERT_EQ(all.size(), 6u);
    // Index checks tie entries of all() to the named accessors, so the order is pianoNocturne,
    // harp, marimba, xylophone, glockenspiel, pizzicato.
    EXPECT_EQ(all[0], PianoNocturne::instrument());
    EXPECT_EQ(all[1], KeyedInstruments::harp());
    EXPECT_EQ(all[4], KeyedInstruments::glockenspiel());
    const SoundCategory categories[] = {SoundCategory::pianoSeries,        SoundCategory::harpSeries,
                                        SoundCategory::marimbaSeries,      SoundCategory::xylophoneSeries,
                                        SoundCategory::glockenspielSeries, SoundCategory::pizzicatoSeries};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& in = all[i];
        const auto& ex = expected[i];
        SCOPED_TRACE(in.seriesID());
        EXPECT_EQ(in.prefix(), ex.prefix);
        EXPECT_EQ(in.seriesID(), ex.seriesID);
        EXPECT_EQ(in.seriesName(), ex.seriesName);
        EXPECT_EQ(in.category(), categories[i]);
        EXPECT_EQ(in.notePrefixName(), ex.notePrefixName);
        EXPECT_EQ(in.enterName(), ex.enterName);
        ASSERT_EQ(in.notes().size(), ex.noteCount);
        EXPECT_EQ(in.notes().front(), ex.lowest);
        EXPECT_EQ(in.notes().back(), ex.highest);
        EXPECT_EQ(in.characterNote(), ex.character);
        EXPECT_EQ(in.spaceNote(), ex.space);
        EXPECT_EQ(in.deleteNote(), ex.del);
        EXPECT_EQ(in.rowsRiseUpward(), ex.rises);
    }
    // The piano and the marimba share both their note list and their row layout.
    EXPECT_EQ(PianoNocturne::instrument().notes(), KeyedInstruments::marimba().notes());
    EXPECT_EQ(PianoNocturne::instrument().rowNotes(), KeyedInstruments::marimba().rowNotes());
}

TEST(KeyedInstruments, NotesAscendAndEveryKeyPlaysOneOfThemWithNoNoteLeftUnplayed) {
    for (const auto& in : KeyedInstruments::all()) {
        SCOPED_TRACE(in.seriesID());
        const auto& notes = in.notes();
        // Strictly ascending semitones also rule out duplicate notes.
        for (std::size_t i = 1; i < notes.size(); ++i)
            EXPECT_LT(semitone(notes[i - 1]), semitone(notes[i])) << notes[i];
        // Each named note must survive a trip to a sound ID and back, which only works if it is in
        // notes().
        for (const std::string* named : {&in.characterNote(), &in.spaceNote(), &in.deleteNote()})
            EXPECT_TRUE(in.noteForSoundID(in.soundIDForNote(*named))) << *named;

        const auto rows = in.rows();
        ASSERT_EQ(rows.size(), 4u);
        const std::size_t widths[] = {13, 12, 12, 11};
        std::set<std::string> played;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].size(), widths[r]) << "row " << r;
            for (std::size_t k = 0; k < rows[r].size(); ++k) {
                played.insert(rows[r][k].note);
                // Key codes line up position by position with KeyboardRows, and notes never fall
                // within a row.
                EXPECT_EQ(rows[r][k].keyCode, KeyboardRows::rows()[r][k].keyCode);
                if (k > 0) {
                    EXPECT_LE(semitone(rows[r][k - 1].note), semitone(rows[r][k].note)) << rows[r][k].note;
                }
            }
        }
        // Every note is reached by at least one key, and keys play nothing outside the list.
        EXPECT_EQ(played, std::set<std::string>(notes.begin(), notes.end()));
        EXPECT_EQ(in.keySounds().size(), 48u);
    }
}

TEST(KeyedInstruments, SoundsAreTheNotesThenTheChord) {
    const auto& xy = KeyedInstruments::xylophone();
    const auto sounds = xy.sounds();
    // The xylophone's 20 notes plus one chord give 21 sounds. Names use ♯ for sharps, and the
    // chord sound uses enterName.
    ASSERT_EQ(sounds.size(), 21u);
    EXPECT_EQ(sounds[0], BuiltInSound("xyC5", "木琴 C5", SoundCategory::xylophoneSeries, 1));
    EXPECT_EQ(sounds[13], BuiltInSound("xyAs6", "木琴 A♯6", SoundCategory::xylophoneSeries, 1));
    EXPECT_EQ(sounds[20], BuiltInSound("xyEnter", "木琴の和音（Enter）", SoundCategory::xylophoneSeries, 1));
    // noteSoundIDs leaves out the chord and keeps the order of the first 20 sounds.
    const auto ids = xy.noteSoundIDs();
    ASSERT_EQ(ids.size(), 20u);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], sounds[i].id());
}

TEST(KeyedInstruments, NoteForSoundIDNeedsThePrefixAndAKnownNote) {
    const auto& piano = PianoNocturne::instrument();
    // A sound ID must be this instrument's prefix followed by a note in its list. "Ds2" is not
    // among the piano notes, "Enter" is not a note, and a trailing space breaks the match.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"pnGs2", "Gs2"},       {"pnC2", "C2"},       {"pnEnter", std::nullopt}, {"pnDs2", std::nullopt},
        {"hpC2", std::nullopt}, {"pn", std::nullopt}, {"", std::nullopt},        {"pnGs2 ", std::nullopt},
    };
    for (const auto& [id, note] : cases)
        EXPECT_EQ(piano.noteForSoundID(id), note) << id;
}

TEST(KeyedInstruments, LookupBySoundIDAndBySeriesID) {
    // Lookup accepts a note or "Enter" after a known prefix. "glC2" fails because C2 is below the
    // glockenspiel's lowest note, and IDs with no instrument prefix find nothing.
    const std::pair<const char*, const KeyedInstrument*> bySound[] = {
        {"mbEnter", &KeyedInstruments::marimba()},
        {"xyC5", &KeyedInstruments::xylophone()},
        {"pnGs6", &PianoNocturne::instrument()},
        {"glC2", nullptr},
        {"click", nullptr},
        {"Enter", nullptr},
    };
    for (const auto& [id, instrument] : bySound) {
        const KeyedInstrument* found = KeyedInstruments::instrumentForSoundID(id);
        ASSERT_EQ(found != nullptr, instrument != nullptr) << id;
        if (found) {
            EXPECT_EQ(*found, *instrument) << id;
        }
    }
    const auto* piano = KeyedInstruments::instrumentForSeriesID("pianoNocturne");
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(*piano, PianoNocturne::instrument());
    // Series IDs must match in full; a shortened or unknown ID gives null.
    EXPECT_EQ(KeyedInstruments::instrumentForSeriesID("piano"), nullptr);
    EXPECT_EQ(KeyedInstruments::instrumentForSeriesID("steamLocomotive"), nullptr);
}

TEST(KeyedInstruments, PianoKeyMapCoversTheCharacterKeysOnly) {
    // The map covers only the 48 row keys, so space (49) and return (36) have no entry. Codes 93
    // and 24 both play the top note Gs6.
    const auto& map = PianoNocturne::keySounds();
    EXPECT_EQ(map.size(), 48u);
    EXPECT_EQ(map.at(0), "pnD3");
    EXPECT_EQ(map.at(6), "pnC2");
    EXPECT_EQ(map.at(93), "pnGs6");
    EXPECT_EQ(map.at(24), "pnGs6");
    EXPECT_EQ(map.at(12), "pnF4");
    EXPECT_EQ(map.at(94), "pnG3");
    EXPECT_EQ(map.count(49), 0u);
    EXPECT_EQ(map.count(36), 0u);
    EXPECT_EQ(map, PianoNocturne::instrument().keySounds());
    EXPECT_EQ(PianoNocturne::rows(), PianoNocturne::instrument().rows());
}

TEST(KeyedInstruments, PianoShortcuts) {
    EXPECT_EQ(PianoNocturne::enterSoundID(), "pnEnter");
    // Sound IDs are prefix plus note; display names turn the 's' into ♯ and leave natural notes
    // alone.
    EXPECT_EQ(PianoNocturne::soundIDForNote("Ds5"), "pnDs5");
    EXPECT_EQ(PianoNocturne::displayNameForNote("Ds5"), "D♯5");
    EXPECT_EQ(PianoNocturne::displayNameForNote("C4"), "C4");
}

TEST(KeyedInstrument, RowsPairKeysWithNotesDroppingSurplus) {
    // Five note rows against four keyboard rows, a short first row and an over-long last row.
    const auto in =
        fixture({"C4", "D4"}, {{"C4", "D4"}, {}, {"D4"}, std::vector<std::string>(20, "C4"), {"D4"}});
    const auto rows = in.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<KeyNote>{{18, "C4"}, {19, "D4"}}));
    EXPECT_TRUE(rows[1].empty());
    EXPECT_EQ(rows[2], (std::vector<KeyNote>{{0, "D4"}}));
    EXPECT_EQ(rows[3].size(), 11u);
    EXPECT_EQ(in.keySounds().size(), 14u);
    EXPECT_EQ(in.keySounds().at(6), "ttC4");
}

TEST(KeyedInstrument, RowsRiseUpwardNeedsEveryRowHigherAtBothEnds) {
    // A row rises over the next one only if both its first and its last note sit strictly later in
    // notes. An empty row paired with another fails, while a single row or no rows counts as
    // rising. In the last two cases, X9 at -1 is below F4 at 2 but not above C4 at 0.
    const std::vector<std::string> notes{"C4", "D4", "F4", "G4"};
    struct Case {
        std::vector<std::vector<std::string>> rowNotes;
        bool rises;
    };
    const Case cases[] = {
        {{{"F4", "G4"}, {"C4", "D4"}}, true},
        {{{"D4"}}, true},
        {{}, true},
        {{{"F4", "G4"}, {}}, false},
        {{{}, {"C4", "D4"}}, false},
        {{{"F4", "D4"}, {"C4", "D4"}}, false},  // equal last notes do not rise
        {{{"C4", "G4"}, {"C4", "D4"}}, false},  // equal first notes do not rise
        {{{"F4", "G4"}, {"C4", "D4"}, {"C4", "F4"}}, false},
        {{{"F4", "G4"}, {"X9", "D4"}}, true},  // an unknown note counts as position -1
        {{{"X9", "G4"}, {"C4", "D4"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture(notes, c.rowNotes).rowsRiseUpward(), c.rises);
}

}  // namespace
}  // namespace tappino
