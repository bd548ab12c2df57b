#pragma once

#include "LibraryTestSupport.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/SoundSetArchive.h"
#include "support/FakeDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tappino::testing {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a mono float WAV of the given length.
inline std::string wavBytes(const TempDir& scratch, double seconds, int rate = 44100) {
    const std::string path = scratch / "scratch.wav";
    writeWav(path, sine(static_cast<int>(seconds * rate), rate, 440.0), rate, 1);
    return readBytes(path);
}

// A manifest sound object as an exporting side would write it.
inline nlohmann::json manifestSound(const std::string& id, const std::string& name, const std::string& file,
                                    double gain = 1.0, int pitch = 0) {
    return {{"id", id}, {"name", name}, {"file", file}, {"gain", gain}, {"pitch", pitch}};
}

inline nlohmann::json manifestJson(const std::string& name, const DeciderSettings& settings,
                                   const nlohmann::json& sounds, int version = 1) {
    return {{"formatVersion", version},
            {"name", name},
            {"settings", nlohmann::json::parse(settings.encode()->dump())},
            {"sounds", sounds}};
}

// Archive work folders are made in the temporary folder; each test gets its own, so anything
// left behind is visible. The custom sounds live in a store over a private folder and defaults.
class SoundSetArchiveFixture : public PrivateTempFolderTest {
  protected:
    TempDir dir;
    FakeDefaults defaults;
    CustomSoundStore store{defaults, dir / "Sounds"};

    std::size_t soundFileCount() const {
        std::error_code ec;
        if (!std::filesystem::exists(store.directory(), ec))
            return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(store.directory()),
                                                      std::filesystem::directory_iterator()));
    }

    static SoundSetImportError errorOf(const SoundSetArchive::PreviewResult& r) {
        if (const auto* e = std::get_if<SoundSetImportError>(&r))
            return *e;
        return SoundSetImportError::busy();  // never expected from a preview
    }
};

}  // namespace tappino::testing
