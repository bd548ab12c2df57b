#pragma once

#include "core/CustomSoundLibrary.h"

#include <optional>
#include <string>

namespace tappino {

class Defaults;

// The user's custom sounds: the library kept under "customSounds" and the folder of their files.
// Main thread only; importers running elsewhere get a copy of the folder path, never the store.
class CustomSoundStore {
  public:
    static constexpr const char* defaultsKey = "customSounds";
    // What a start reads at most: records beyond this many are dropped, and longer names are cut.
    static constexpr std::size_t maxRecords = 2000;
    static constexpr std::size_t maxNameCharacters = 200;

    // Reads the library at once; no value or an undecodable one gives the empty library. Records past
    // the limit and repeated ids are dropped (the first stays), and a warning says how many.
    CustomSoundStore(Defaults& defaults, std::optional<std::string> folder = std::nullopt);

    // "<XDG data folder>/Tappino/Sounds" (~/.local/share/Tappino/Sounds by default).
    static std::string defaultDirectory();

    CustomSoundLibrary library;
    const std::string& directory() const { return m_directory; }

    // Where the sound's file lies, or nothing when its stored name could lead outside the folder or
    // what lies there is something other than a regular file (a FIFO named like a sound must never
    // be opened).
    std::optional<std::string> fileURL(const CustomSound& sound) const;
    // Writes the whole library; a failed encode writes nothing. False when it was not saved.
    bool save();
    // Removes the sound and saves; its file goes only once the saved library no longer lists it,
    // so that a kill in between leaves an unlisted file (cleared at a later start), never a listed
    // sound without its file. An unknown id changes and saves nothing.
    void remove(std::string_view id);
    // Records dropped at the read (over the limit, repeated or unreadable) and names cut there. The
    // stored library stays as it was until a change is saved; the first such save keeps a backup of
    // the file first.
    std::size_t droppedRecords() const { return m_droppedRecords; }
    std::size_t shortenedNames() const { return m_shortenedNames; }
    // The stored library, if any, was read: the files it does not list are not the user's.
    bool readCleanly() const;
    Defaults& defaults() { return m_defaults; }

  private:
    std::optional<std::string> pathOf(const CustomSound& sound) const;

    Defaults& m_defaults;
    std::string m_directory;
    std::size_t m_droppedRecords = 0;
    std::size_t m_shortenedNames = 0;
    bool m_readCleanly = true;
};

}  // namespace tappino
