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

    // Reads the library at once; no value or an undecodable one gives the empty library.
    CustomSoundStore(Defaults& defaults, std::optional<std::string> folder = std::nullopt);

    // "<XDG data folder>/Tappino/Sounds" (~/.local/share/Tappino/Sounds by default).
    static std::string defaultDirectory();

    CustomSoundLibrary library;
    const std::string& directory() const { return m_directory; }

    // Where the sound's file lies, or nothing when its stored name could lead outside the folder.
    std::optional<std::string> fileURL(const CustomSound& sound) const;
    // Writes the whole library; a failed encode writes nothing.
    void save();
    // Removes the sound and its file, then saves; an unknown id changes and saves nothing.
    void remove(std::string_view id);

  private:
    Defaults& m_defaults;
    std::string m_directory;
};

}  // namespace tappino
