// Writes every take of every built-in sound into one folder, then a stamp file. Fails (and so fails
// the build) when a catalog entry has no recipe or a file cannot be written.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TakeRenderer.h"
#include "WavFile.h"
#include "core/BuiltInSounds.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <stamp file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::size_t files = 0, frames = 0;
    int failures = 0;
    std::set<std::string> written;
    for (const tappino::BuiltInSound& sound : tappino::BuiltInSounds::all()) {
        const auto names = sound.fileNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            written.insert(names[i]);
            const auto samples = tappino::soundgen::renderTake(sound.id(), static_cast<int>(i) + 1);
            if (!samples) {
                std::fprintf(stderr, "no recipe for built-in sound \"%s\"\n", sound.id().c_str());
                ++failures;
                break;
            }
            const auto path = folder / names[i];
            if (!tappino::soundgen::writeFile(path.string(), tappino::soundgen::wavBytes(*samples))) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                ++failures;
                continue;
            }
            ++files;
            frames += samples->size();
        }
    }
    if (failures > 0)
        return 1;
    // Takes of sounds that left the catalog (and half-written files) must not linger in the folder.
    std::vector<std::filesystem::path> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto ext = entry.path().extension();
        if ((ext == ".wav" || ext == ".part") && !written.contains(entry.path().filename().string()))
            stray.push_back(entry.path());
    }
    for (const auto& path : stray)
        std::filesystem::remove(path, error);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("built-in sounds: %zu files, %.1f s of audio, generated in %.2f s\n", files,
                static_cast<double>(frames) / 44100.0, elapsed);
    std::ofstream stamp(argv[2], std::ios::trunc);
    stamp << files << " files\n";
    return stamp ? 0 : 1;
}
