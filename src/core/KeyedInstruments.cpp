/*
 * Defines the six built-in instruments as text tables of note names, split into vectors by
 * notesOf. Each instrument is a function-local static made with lasting, so it is built on first
 * call and never destroyed. all() copies the six into one vector in catalog order, and both
 * lookups search that vector in order. The PianoNocturne functions forward to the piano; its key
 * sounds are also cached.
 */
#include "core/KeyedInstruments.h"

#include "core/Lasting.h"

#include <sstream>
#include <utility>

namespace tappino {

namespace {

// Splits a space-separated list of notes; keeps the tables below readable.
std::vector<std::string> notesOf(std::string_view text) {
    std::vector<std::string> notes;
    std::istringstream stream{std::string(text)};
    // Extraction splits on any whitespace and skips runs of it. Doubled spaces add no empty notes,
    // and empty text gives an empty list.
    for (std::string note; stream >> note;)
        notes.push_back(note);
    return notes;
}

// The lowest three rows of the piano-range instruments; the harp and pizzicato share them.
constexpr std::string_view upperRowLow = "F4 G4 Gs4 As4 C5 D5 Ds5 F5 Gs5 C6 D6 Ds6";
constexpr std::string_view homeRowLow = "D3 Ds3 F3 G3 Gs3 As3 C4 D4 Ds4 F4 G4 Gs4";
constexpr std::string_view lowerRowLow = "C2 D2 F2 G2 Gs2 As2 C3 D3 Ds3 F3 G3";

constexpr std::string_view pianoNotes =
    "C2 D2 F2 G2 Gs2 As2 C3 D3 Ds3 F3 G3 Gs3 As3 C4 D4 Ds4 F4 G4 Gs4 As4 "
    "C5 D5 Ds5 F5 G5 Gs5 As5 C6 D6 Ds6 F6 G6 Gs6";
// The number row has 13 keys but the notes run out, so its last three keys all play Gs6. The harp,
// xylophone, glockenspiel and pizzicato number rows repeat their top note the same way.
constexpr std::string_view pianoNumberRow = "Ds5 F5 G5 Gs5 As5 C6 D6 Ds6 F6 G6 Gs6 Gs6 Gs6";

// The names of one instrument, in field order.
struct Names {
    std::string prefix;
    std::string seriesID;
    std::string seriesName;
    SoundCategory category;
    std::string notePrefixName;
    std::string enterName;
};

// Row notes must come top row first to match KeyboardRows; nothing here checks row notes against
// the note list.
KeyedInstrument makeInstrument(Names names, std::string_view notes, std::vector<std::string_view> rowNotes,
                               std::string characterNote, std::string spaceNote, std::string deleteNote) {
    std::vector<std::vector<std::string>> rows;
    for (auto row : rowNotes)
        rows.push_back(notesOf(row));
    return KeyedInstrument(std::move(names.prefix), std::move(names.seriesID), std::move(names.seriesName),
                           names.category, std::move(names.notePrefixName), std::move(names.enterName),
                           notesOf(notes), std::move(rows), std::move(characterNote), std::move(spaceNote),
                           std::move(deleteNote));
}

}  // namespace

const KeyedInstrument& KeyedInstruments::harp() {
    // Function-local static initialisation runs once, even with concurrent first calls, and
    // lasting keeps the reference valid until the process ends.
    static const KeyedInstrument& instrument = lasting<KeyedInstrument>(makeInstrument(
        {"hp", "harp", "ハープ", SoundCategory::harpSeries, "ハープ", "ハープの和音（Enter）"},
        "C2 D2 F2 G2 Gs2 As2 C3 D3 Ds3 F3 G3 Gs3 As3 C4 D4 Ds4 F4 G4 Gs4 As4 "
        "C5 D5 Ds5 F5 Gs5 C6 D6 Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7",
        {"Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7 Gs7 Gs7", upperRowLow, homeRowLow, lowerRowLow}, "As4", "As3",
        "G3"));
    return instrument;
}

const KeyedInstrument& KeyedInstruments::marimba() {
    // The marimba uses exactly the piano's note and row tables; only its names, prefix and
    // category differ.
    static const KeyedInstrument& instrument = lasting<KeyedInstrument>(makeInstrument(
        {"mb", "marimba", "マリンバ", SoundCategory::marimbaSeries, "マリンバ", "マリンバの和音（Enter）"},
        pianoNotes, {pianoNumberRow, upperRowLow, homeRowLow, lowerRowLow}, "As4", "As3", "G3"));
    return instrument;
}

const KeyedInstrument& KeyedInstruments::xylophone() {
    // The xylophone and glockenspiel have their own rows, starting from C5 and C6, instead of the
    // shared low rows.
    static const KeyedInstrument& instrument = lasting<KeyedInstrument>(makeInstrument(
        {"xy", "xylophone", "木琴", SoundCategory::xylophoneSeries, "木琴", "木琴の和音（Enter）"},
        "C5 D5 Ds5 F5 G5 Gs5 As5 C6 D6 Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7",
        {"Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7 Gs7 Gs7", "F5 G5 Gs5 As5 C6 D6 Ds6 F6 Gs6 C7 D7 Ds7",
         "D5 Ds5 F5 G5 Gs5 As5 C6 D6 Ds6 F6 G6 Gs6", "C5 D5 F5 G5 Gs5 As5 C6 D6 Ds6 F6 G6"},
        "As6", "As5", "G5"));
    return instrument;
}

const KeyedInstrument& KeyedInstruments::glockenspiel() {
    // The glockenspiel's character and space notes are both As6, so character keys and Space play
    // the same sound.
    static const KeyedInstrument& instrument = lasting<KeyedInstrument>(makeInstrument(
        {"gl", "glockenspiel", "グロッケン", SoundCategory::glockenspielSeries, "グロッケン",
         "グロッケンの和音（Enter）"},
        "C6 D6 Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7 C8 D8 Ds8",
        {"Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7 Gs7 Gs7", "F6 G6 Gs6 As6 C7 D7 Ds7 F7 Gs7 C8 D8 Ds8",
         "D6 Ds6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7 Gs7", "C6 D6 F6 G6 Gs6 As6 C7 D7 Ds7 F7 G7"},
        "As6", "As6", "G6"));
    return instrument;
}

const KeyedInstrument& KeyedInstruments::pizzicato() {
    static const KeyedInstrument& instrument = lasting<KeyedInstrument>(makeInstrument(
        {"pz", "pizzicato", "ピチカート", SoundCategory::pizzicatoSeries, "ピチカート",
         "ピチカートの和音（Enter）"},
        "C2 D2 F2 G2 Gs2 As2 C3 D3 Ds3 F3 G3 Gs3 As3 C4 D4 Ds4 F4 G4 Gs4 As4 C5 D5 Ds5 F5 G5 Gs5 C6 D6 Ds6",
        {"Ds4 F4 G4 Gs4 As4 C5 D5 Ds5 F5 G5 Gs5 Gs5 Gs5", upperRowLow, homeRowLow, lowerRowLow}, "As4", "As3",
        "G3"));
    return instrument;
}

const std::vector<KeyedInstrument>& KeyedInstruments::all() {
    // The vector holds copies of the six instruments in this order. Pointers from the lookups
    // below point into it, not at the statics returned by harp() and the others.
    static const std::vector<KeyedInstrument>& instruments = lasting(std::vector<KeyedInstrument>{
        PianoNocturne::instrument(),
        harp(),
        marimba(),
        xylophone(),
        glockenspiel(),
        pizzicato(),
    });
    return instruments;
}

const KeyedInstrument* KeyedInstruments::instrumentForSoundID(std::string_view soundID) {
    // First match in all() order. "mbC3" misses the piano's "pn" prefix and matches the marimba
    // note C3, and "xyEnter" matches the xylophone chord.
    for (const auto& instrument : all()) {
        if (soundID == instrument.enterSoundID() || instrument.noteForSoundID(soundID))
            return &instrument;
    }
    return nullptr;
}

const KeyedInstrument* KeyedInstruments::instrumentForSeriesID(std::string_view seriesID) {
    for (const auto& instrument : all()) {
        if (instrument.seriesID() == seriesID)
            return &instrument;
    }
    return nullptr;
}

const KeyedInstrument& PianoNocturne::instrument() {
    // Same tables as the marimba; only names, prefix and category differ.
    static const KeyedInstrument& piano = lasting<KeyedInstrument>(makeInstrument(
        {"pn", "pianoNocturne", "ピアノ（ノクターン）", SoundCategory::pianoSeries, "ピアノ",
         "和音（Enter）"},
        pianoNotes, {pianoNumberRow, upperRowLow, homeRowLow, lowerRowLow}, "As4", "As3", "G3"));
    return piano;
}

std::string PianoNocturne::enterSoundID() {
    return instrument().enterSoundID();
}

std::string PianoNocturne::soundIDForNote(std::string_view note) {
    return instrument().soundIDForNote(note);
}

std::string PianoNocturne::displayNameForNote(std::string_view note) {
    return KeyedInstrument::displayNote(note);
}

std::vector<std::vector<KeyNote>> PianoNocturne::rows() {
    // Builds a fresh vector on each call, unlike keySounds below.
    return instrument().rows();
}

const std::map<std::uint16_t, std::string>& PianoNocturne::keySounds() {
    // Built once and kept, so every call returns the same map instead of rebuilding it.
    static const std::map<std::uint16_t, std::string>& map =
        lasting<std::map<std::uint16_t, std::string>>(instrument().keySounds());
    return map;
}

}  // namespace tappino
