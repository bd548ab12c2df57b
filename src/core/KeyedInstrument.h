#pragma once

#include "core/BuiltInSound.h"
#include "core/SoundCategory.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

struct SoundSeries;

// A character key and the note it plays.
struct KeyNote {
    std::uint16_t keyCode;
    std::string note;

    friend bool operator==(const KeyNote&, const KeyNote&) = default;
};

// An instrument played from the keyboard: every JIS character key plays one recorded note, Return a chord.
// Notes are written like C2, Ds3 or As5 ("s" marks a sharp).
class KeyedInstrument {
  public:
    KeyedInstrument(std::string prefix, std::string seriesID, std::string seriesName, SoundCategory category,
                    std::string notePrefixName, std::string enterName, std::vector<std::string> notes,
                    std::vector<std::vector<std::string>> rowNotes, std::string characterNote,
                    std::string spaceNote, std::string deleteNote);

    const std::string& prefix() const { return m_prefix; }
    const std::string& seriesID() const { return m_seriesID; }
    const std::string& seriesName() const { return m_seriesName; }
    SoundCategory category() const { return m_category; }
    const std::string& notePrefixName() const { return m_notePrefixName; }
    const std::string& enterName() const { return m_enterName; }
    // Lowest first; also the order of the instrument's sounds in the catalog.
    const std::vector<std::string>& notes() const { return m_notes; }
    // Per keyboard row, top row first, the note of each key in key order.
    const std::vector<std::vector<std::string>>& rowNotes() const { return m_rowNotes; }
    const std::string& characterNote() const { return m_characterNote; }
    const std::string& spaceNote() const { return m_spaceNote; }
    const std::string& deleteNote() const { return m_deleteNote; }

    // The catalog entries: one per note in note order, then the chord.
    std::vector<BuiltInSound> sounds() const;
    std::string enterSoundID() const;
    std::string soundIDForNote(std::string_view note) const;
    std::vector<std::string> noteSoundIDs() const;
    // The note when the id is the prefix followed by one of the instrument's notes.
    std::optional<std::string> noteForSoundID(std::string_view soundID) const;
    // Keyboard rows paired with the row notes; surplus rows, keys or notes are dropped.
    std::vector<std::vector<KeyNote>> rows() const;
    // Key code to note sound id over all rows.
    std::map<std::uint16_t, std::string> keySounds() const;
    // Whether each row starts and ends higher than the row below it.
    bool rowsRiseUpward() const;
    // The instrument as a series: its notes on the character keys, the chord on Return at full volume.
    SoundSeries series() const;

    // A note as shown to people: every "s" becomes "♯" (Gs2 -> G♯2).
    static std::string displayNote(std::string_view note);

    friend bool operator==(const KeyedInstrument&, const KeyedInstrument&) = default;

  private:
    int notePosition(const std::string& note) const;

    std::string m_prefix;
    std::string m_seriesID;
    std::string m_seriesName;
    SoundCategory m_category;
    std::string m_notePrefixName;
    std::string m_enterName;
    std::vector<std::string> m_notes;
    std::vector<std::vector<std::string>> m_rowNotes;
    std::string m_characterNote;
    std::string m_spaceNote;
    std::string m_deleteNote;
};

}  // namespace tappino
