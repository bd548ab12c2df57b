#include "GeneratedSounds.h"

#include "core/BuiltInSounds.h"

namespace tappino::soundtest {

std::string soundsDir() {
    return std::string(TAPPINO_BINARY_DIR) + "/sounds";
}

const std::vector<GeneratedTake>& generatedTakes() {
    static const std::vector<GeneratedTake> all = [] {
        std::vector<GeneratedTake> out;
        for (const BuiltInSound& sound : BuiltInSounds::all()) {
            const auto names = sound.fileNames();
            for (std::size_t i = 0; i < names.size(); ++i)
                out.push_back({&sound, static_cast<int>(i) + 1, names[i],
                               parseWav(readBytes(soundsDir() + "/" + names[i]))});
        }
        return out;
    }();
    return all;
}

std::vector<const GeneratedTake*> takesOf(const std::string& id) {
    std::vector<const GeneratedTake*> out;
    for (const auto& t : generatedTakes())
        if (t.sound->id() == id)
            out.push_back(&t);
    return out;
}

}  // namespace tappino::soundtest
