/*
 * Derives what an instrument contributes from its note tables. A sound id is the prefix plus a
 * note name, and catalog entries follow the note list. Key sounds pair KeyboardRows::rows() with
 * the row notes by position. series() bundles these into a SoundSeries for all keys.
 * noteForSoundID reverses the id scheme, so prefix and note spellings must stay consistent with
 * soundIDForNote.
 */
#include "core/KeyedInstrument.h"

#include "core/KeyboardRows.h"
#include "core/SoundSeries.h"

#include <algorithm>
#include <utility>

namespace tappino {

KeyedInstrument::KeyedInstrument(std::string prefix, std::string seriesID, std::string seriesName,
                                 SoundCategory category, std::string notePrefixName, std::string enterName,
                                 std::vector<std::string> notes,
                                 std::vector<std::vector<std::string>> rowNotes, std::string characterNote,
                                 std::string spaceNote, std::string deleteNote)
    : m_prefix(std::move(prefix)),
      m_seriesID(std::move(seriesID)),
      m_seriesName(std::move(seriesName)),
      m_category(category),
      m_notePrefixName(std::move(notePrefixName)),
      m_enterName(std::move(enterName)),
      m_notes(std::move(notes)),
      m_rowNotes(std::move(rowNotes)),
      m_characterNote(std::move(characterNote)),
      m_spaceNote(std::move(spaceNote)),
      m_deleteNote(std::move(deleteNote)) {}

std::vector<BuiltInSound> KeyedInstrument::sounds() const {
    std::vector<BuiltInSound> result;
    // One entry per note plus the chord.
    result.reserve(m_notes.size() + 1);
    // With prefix "hp" and note "Gs2", the id is "hpGs2" and the name is the note prefix name, a
    // space, then "G♯2".
    for (const auto& note : m_notes)
        result.emplace_back(soundIDForNote(note), m_notePrefixName + " " + displayNote(note), m_category, 1);
    result.emplace_back(enterSoundID(), m_enterName, m_category, 1);
    return result;
}

std::string KeyedInstrument::enterSoundID() const {
    // "Enter" is not one of the notes, so noteForSoundID does not recognise this id and instrument
    // lookup checks it separately.
    return m_prefix + "Enter";
}

std::string KeyedInstrument::soundIDForNote(std::string_view note) const {
    return m_prefix + std::string(note);
}

std::vector<std::string> KeyedInstrument::noteSoundIDs() const {
    std::vector<std::string> ids;
    ids.reserve(m_notes.size());
    for (const auto& note : m_notes)
        ids.push_back(soundIDForNote(note));
    return ids;
}

std::optional<std::string> KeyedInstrument::noteForSoundID(std::string_view soundID) const {
    if (!soundID.starts_with(m_prefix))
        return std::nullopt;
    // With prefix "pn", "pnDs3" leaves "Ds3", which must be in the note list. "pnEnter" leaves
    // "Enter" and gives no value.
    const std::string_view note = soundID.substr(m_prefix.size());
    if (std::find(m_notes.begin(), m_notes.end(), note) == m_notes.end())
        return std::nullopt;
    return std::string(note);
}

std::vector<std::vector<KeyNote>> KeyedInstrument::rows() const {
    const auto& keyRows = KeyboardRows::rows();
    // Pairing is by index. A row with more notes than keys drops the extra notes; one with fewer
    // leaves its rightmost keys without a sound.
    const std::size_t rowCount = std::min(keyRows.size(), m_rowNotes.size());
    std::vector<std::vector<KeyNote>> result(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const std::size_t keyCount = std::min(keyRows[r].size(), m_rowNotes[r].size());
        for (std::size_t k = 0; k < keyCount; ++k)
            result[r].push_back({keyRows[r][k].keyCode, m_rowNotes[r][k]});
    }
    return result;
}

std::map<std::uint16_t, std::string> KeyedInstrument::keySounds() const {
    std::map<std::uint16_t, std::string> map;
    for (const auto& row : rows()) {
        // Key codes are unique across KeyboardRows, so each key gets one entry; if a code
        // repeated, the later row would win.
        for (const auto& key : row)
            map.insert_or_assign(key.keyCode, soundIDForNote(key.note));
    }
    return map;
}

int KeyedInstrument::notePosition(const std::string& note) const {
    const auto it = std::find(m_notes.begin(), m_notes.end(), note);
    // Gives -1 for a note not in the list, which ranks below every listed note in rowsRiseUpward.
    return it == m_notes.end() ? -1 : static_cast<int>(it - m_notes.begin());
}

// Walks pairs from the bottom row upward. With zero or one row there is nothing to compare, so the
// result is true.
bool KeyedInstrument::rowsRiseUpward() const {
    // rowNotes runs top to bottom, so the row above index i is i - 1.
    for (std::size_t i = m_rowNotes.size(); i-- > 1;) {
        const auto& lower = m_rowNotes[i];
        const auto& upper = m_rowNotes[i - 1];
        // An empty row has no ends to compare, so it fails the check.
        if (lower.empty() || upper.empty())
            return false;
        // Both ends must rise strictly, as with the piano's upper row F4...Ds6 over its home row
        // D3...Gs4; equal ends fail.
        if (notePosition(upper.front()) <= notePosition(lower.front()) ||
            notePosition(upper.back()) <= notePosition(lower.back())) {
            return false;
        }
    }
    return true;
}

SoundSeries KeyedInstrument::series() const {
    const std::string space = soundIDForNote(m_spaceNote);
    const std::string del = soundIDForNote(m_deleteNote);
    SoundSeries made;
    made.id = m_seriesID;
    made.name = m_seriesName;
    made.scope = SeriesScope::allKeys;
    made.characterSound = soundIDForNote(m_characterNote);
    // Space, eisu and kana share the space note; delete, tab and escape share the delete note;
    // Return plays the chord.
    made.specialKeys = {
        {SpecialKey::returnKey, enterSoundID()},
        {SpecialKey::space, space},
        {SpecialKey::eisu, space},
        {SpecialKey::kana, space},
        {SpecialKey::delete_, del},
        {SpecialKey::tab, del},
        {SpecialKey::escape, del},
    };
    made.keySounds = keySounds();
    // Return is the only key given an explicit volume.
    made.specialKeyVolumes = {{SpecialKey::returnKey, 1.0}};
    return made;
}

std::string KeyedInstrument::displayNote(std::string_view note) {
    std::string result;
    for (char c : note) {
        // Every lowercase 's' byte is replaced, wherever it sits; all other bytes, including
        // non-ASCII ones, are copied unchanged.
        if (c == 's')
            result += "♯";
        else
            result += c;
    }
    return result;
}

}  // namespace tappino
