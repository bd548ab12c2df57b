#include "GeneratedSounds.h"

#include <limits>

#include "Loudness.h"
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
            for (std::size_t i = 0; i < names.size(); ++i) {
                GeneratedTake take{&sound, static_cast<int>(i) + 1, names[i],
                                   parseWav(readBytes(soundsDir() + "/" + names[i]))};
                if (take.wav) {
                    take.lufs = soundgen::momentaryMaxLufs(take.wav->samples, rate);
                    take.smallSpeakerLufs =
                        soundgen::momentaryMaxLufsOnSmallSpeakers(take.wav->samples, rate);
                }
                out.push_back(std::move(take));
            }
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

double soundLufs(const std::string& id) {
    const auto takes = takesOf(id);
    double sum = 0;
    for (const auto* t : takes)
        sum += t->lufs;
    return takes.empty() ? -std::numeric_limits<double>::infinity() : sum / static_cast<double>(takes.size());
}

}  // namespace tappino::soundtest
