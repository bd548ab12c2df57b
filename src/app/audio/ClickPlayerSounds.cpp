// The player's sounds: built-in takes found at start and opened when first played, custom sounds
// with their caches, take choice.
#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>

#include <QMetaObject>

#include "app/audio/ClickPlayer.h"
#include "app/audio/ClickPlayerLog.h"
#include "app/audio/SoundFileReader.h"
#include "app/system/BackgroundWork.h"

namespace tappino {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty())
            text += ',';
        text += name;
    }
    return text;
}

std::string takeName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

void ClickPlayer::findBuiltInTakes(const std::string& folder, const std::vector<BuiltInSound>& catalog) {
    // One listing of the folder instead of opening 300-odd files before the first key: a take is
    // opened when its sound first plays, and only a take with no file at all is reported now.
    std::unordered_set<std::string> present;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        present.insert(it->path().filename().string());
    std::vector<std::string> missing;
    for (const BuiltInSound& sound : catalog) {
        BuiltIn entry;
        for (const std::string& fileName : sound.fileNames()) {
            if (present.count(fileName) != 0)
                entry.files.push_back((std::filesystem::path(folder) / fileName).string());
            else
                missing.push_back(takeName(fileName));
        }
        if (!entry.files.empty())
            m_builtIn.insert_or_assign(sound.id(), std::move(entry));
    }
    if (!missing.empty())
        qCCritical(clickPlayerLog, "sounds unavailable: %s", joined(missing).c_str());
}

const std::vector<SampleBuffer>& ClickPlayer::openedTakes(BuiltIn& sound) const {
    if (sound.opened)
        return sound.takes;
    sound.opened = true;
    std::vector<std::string> failed;
    for (const std::string& file : sound.files) {
        auto result = SoundFileReader::readWhole(file);
        if (result.buffer)
            sound.takes.push_back(std::move(result.buffer));
        else
            failed.push_back(takeName(file));
    }
    if (!failed.empty())
        qCCritical(clickPlayerLog, "sounds unavailable: %s", joined(failed).c_str());
    return sound.takes;
}

ClickPlayer::TakeMap ClickPlayer::builtInTakes() const {
    TakeMap takes;
    for (auto& [id, sound] : m_builtIn)
        if (const auto& opened = openedTakes(sound); !opened.empty())
            takes.emplace(id, opened);
    return takes;
}

std::pair<ClickPlayer::TakeMap, std::vector<std::string>> ClickPlayer::loadBuiltInTakes(
    const std::string& folder, const std::vector<BuiltInSound>& catalog) {
    TakeMap takes;
    std::vector<std::string> missing;
    for (const BuiltInSound& sound : catalog) {
        std::vector<SampleBuffer> list;
        for (const std::string& fileName : sound.fileNames()) {
            const std::string name = std::filesystem::path(fileName).stem().string();
            auto result = SoundFileReader::readWhole((std::filesystem::path(folder) / fileName).string());
            if (result.buffer)
                list.push_back(std::move(result.buffer));
            else
                missing.push_back(name);
        }
        if (!list.empty())
            takes.insert_or_assign(sound.id(), std::move(list));
    }
    return {std::move(takes), std::move(missing)};
}

std::optional<SampleBuffer> ClickPlayer::loadCustomBuffer(const std::string& path) {
    return SoundFileReader::readCustom(path);
}

SampleBuffer ClickPlayer::applyingGain(const SampleBuffer& buffer, double gain) {
    if (gain == 1.0 || !buffer)
        return buffer;
    const auto g = static_cast<float>(gain);
    std::vector<float> scaled = buffer->toVector();
    for (float& x : scaled)
        x = std::min(1.0f, std::max(-1.0f, x * g));
    return makeSampleBuffer(std::move(scaled));
}

SampleBuffer ClickPlayer::buffer(const std::string& sound) {
    if (auto it = m_builtIn.find(sound); it != m_builtIn.end()) {
        const auto& takes = openedTakes(it->second);
        if (!takes.empty()) {
            const int count = static_cast<int>(takes.size());
            const int take = m_takePicker.pick(sound, count, *m_random);
            const int index = std::min(std::max(take - 1, 0), count - 1);
            return takes[static_cast<std::size_t>(index)];
        }
    }
    if (auto it = m_buffers.find(sound); it != m_buffers.end())
        return it->second;
    return nullptr;
}

void ClickPlayer::updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) {
    std::set<std::string, std::less<>> seen;
    std::vector<CustomDecode> work;
    for (const auto& [custom, path] : sounds) {
        const std::string& id = custom.id();
        const CustomRequest request{path, custom.gain()};
        seen.insert(id);
        m_customWanted.insert_or_assign(id, request);
        if (auto it = m_customDecoding.find(id); it != m_customDecoding.end() && it->second == request)
            continue;
        CustomDecode decode{id, request, nullptr, nullptr};
        if (auto it = m_customRaw.find(id); it != m_customRaw.end() && it->second.path == path) {
            if (auto applied = m_customAppliedGain.find(id); applied != m_customAppliedGain.end() &&
                                                             applied->second == request.gain &&
                                                             m_buffers.count(id) != 0)
                continue;
            decode.raw = it->second.buffer;
        } else {
            // Another file: the old samples are another sound, so nothing plays until the new ones are in.
            m_buffers.erase(id);
        }
        m_customDecoding.insert_or_assign(id, request);
        work.push_back(std::move(decode));
    }
    std::vector<std::string> gone;
    for (const auto& [id, request] : m_customWanted)
        if (seen.count(id) == 0)
            gone.push_back(id);
    for (const auto& id : gone)
        dropCustom(id);
    if (!work.empty())
        decodeInBackground(std::move(work));
    // Buffers dropped here may still be on a voice; they go once the mixer has moved past them.
    m_voices.collect();
}

void ClickPlayer::decodeInBackground(std::vector<CustomDecode> work) {
    BackgroundWork::detail::start([work = std::move(work), inbox = m_inbox, this]() mutable {
        for (CustomDecode& decode : work) {
            if (!decode.raw)
                decode.raw = loadCustomBuffer(decode.request.path).value_or(nullptr);
            if (decode.raw)
                decode.scaled = applyingGain(decode.raw, decode.request.gain);
        }
        // Posted while the player exists; a call still queued when it goes dies with its context.
        const std::lock_guard lock(inbox->mutex);
        if (inbox->context != nullptr)
            QMetaObject::invokeMethod(
                inbox->context, [this, work = std::move(work)]() mutable { takeDecoded(std::move(work)); },
                Qt::QueuedConnection);
    });
}

void ClickPlayer::takeDecoded(std::vector<CustomDecode> done) {
    long failures = 0;
    for (CustomDecode& decode : done) {
        if (auto it = m_customDecoding.find(decode.id);
            it != m_customDecoding.end() && it->second == decode.request)
            m_customDecoding.erase(it);
        // A later update asked for something else (or for nothing): its own decode decides.
        if (auto it = m_customWanted.find(decode.id);
            it == m_customWanted.end() || !(it->second == decode.request))
            continue;
        if (!decode.scaled) {
            ++failures;
            m_customRaw.erase(decode.id);
            m_customAppliedGain.erase(decode.id);
            m_buffers.erase(decode.id);
            continue;
        }
        m_customRaw.insert_or_assign(decode.id, RawCustom{decode.request.path, decode.raw});
        m_customAppliedGain.insert_or_assign(decode.id, decode.request.gain);
        m_buffers.insert_or_assign(decode.id, std::move(decode.scaled));
    }
    if (failures > 0)
        qCCritical(clickPlayerLog, "custom sounds unavailable: %ld", failures);
    m_voices.collect();
}

void ClickPlayer::dropCustom(const std::string& id) {
    m_customWanted.erase(id);
    m_customDecoding.erase(id);
    m_customRaw.erase(id);
    m_customAppliedGain.erase(id);
    m_buffers.erase(id);
}

}  // namespace tappino
