#pragma once

#include "core/SoundSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tappino {

class Defaults;

// The user's saved sound sets (never the built-in ones), in creation order, stored as one JSON
// array under "soundSets" after every change. Main thread only.
class SoundSetStore {
  public:
    static constexpr const char* defaultsKey = "soundSets";
    static constexpr std::size_t maxNameCharacters = 100;
    // What a start reads at most; records beyond it are dropped with a warning.
    static constexpr std::size_t maxRecords = 1000;

    // Reads the stored sets leniently at once.
    explicit SoundSetStore(Defaults& defaults);

    static const std::string& defaultSetName();
    // Trimmed and cut to its first 100 characters; nothing when blank.
    static std::optional<std::string> normalizedName(std::string_view text);
    // What a read left out: records dropped (unreadable, repeated or over the limit) and names cut.
    struct Trimmed {
        std::size_t droppedRecords = 0;
        std::size_t shortenedNames = 0;
    };
    // Bad elements, duplicate ids and built-in ids are dropped; names and settings are repaired.
    static std::vector<SoundSet> loadUserSets(const std::optional<std::string>& stored,
                                              Trimmed* trimmed = nullptr);

    const std::vector<SoundSet>& userSets() const { return m_userSets; }
    // What the read at the start left out; the stored sets stay as they were until a change is saved,
    // and the first such save keeps a backup of the file first.
    const Trimmed& trimmed() const { return m_trimmed; }

    // A new set with a fresh id and the settings exactly as given, appended and saved.
    SoundSet add(std::string_view name, const DeciderSettings& settings);
    // Built-in sets first, then the user's.
    std::optional<SoundSet> find(const Uuid& id) const;
    void rename(const Uuid& id, std::string_view name);
    void remove(const Uuid& id);
    // False when the sets were not saved.
    bool save();

  private:
    Defaults& m_defaults;
    Trimmed m_trimmed;
    std::vector<SoundSet> m_userSets;
};

}  // namespace tappino
