// The player's sounds: built-in takes found at start and opened when first played, custom sounds
// with their caches, take choice.
#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>
#include <utility>

#include "app/audio/ClickPlayer.h"
#include "app/audio/ClickPlayerLog.h"
#include "app/audio/SoundFileReader.h"
#include "app/system/BackgroundWork.h"

namespace tappino {

namespace {

// Joins names with a comma and no space, for one log line; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty())
            text += ',';
        text += name;
    }
    return text;
}

// A take's name is its file name without folder or extension: "a/b/x.wav" gives "x".
std::string takeName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

void ClickPlayer::findBuiltInTakes(const std::string& folder, const std::vector<BuiltInSound>& catalog) {
    // One listing of the folder instead of opening 300-odd files before the first key: a take is
    // opened when its sound first plays, and only a take with no file at all is reported now.
    std::unordered_set<std::string> present;
    // A folder that cannot be listed sets the error, so the loop never runs, the set stays empty
    // and every take of the catalog is reported missing; no exception is thrown.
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
        // A sound with none of its files present gets no entry, so buffer() falls through to the
        // custom buffers for that id; a catalog id listed twice keeps its last entry.
        if (!entry.files.empty())
            m_builtIn.insert_or_assign(sound.id(), std::move(entry));
    }
    if (!missing.empty())
        qCCritical(clickPlayerLog, "sounds unavailable: %s", joined(missing).c_str());
}

const std::vector<SampleBuffer>& ClickPlayer::openedTakes(BuiltIn& sound) const {
    if (sound.opened)
        return sound.takes;
    // Marked before reading, so a file that fails is tried and logged once only; a sound whose
    // files all fail keeps an empty list from then on.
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

// Walks openedTakes for every built-in sound, so after this call no later play reads files; sounds
// with no readable take are left out of the map.
ClickPlayer::TakeMap ClickPlayer::builtInTakes() const {
    TakeMap takes;
    for (auto& [id, sound] : m_builtIn)
        if (const auto& opened = openedTakes(sound); !opened.empty())
            takes.emplace(id, opened);
    return takes;
}

// Unlike findBuiltInTakes, reads every file at once and names each one that fails, whether it is
// absent or cannot be read.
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
    // A gain of exactly 1 or an empty buffer returns the input unchanged; otherwise every sample
    // is scaled and clipped to -1...1: at gain 2, 0.6 becomes 1.0 and -0.3 becomes -0.6.
    if (gain == 1.0 || !buffer)
        return buffer;
    const auto g = static_cast<float>(gain);
    std::vector<float> scaled = buffer->toVector();
    for (float& x : scaled)
        x = std::min(1.0f, std::max(-1.0f, x * g));
    return makeSampleBuffer(std::move(scaled));
}

SampleBuffer ClickPlayer::buffer(const std::string& sound) {
    // A built-in id wins over a custom sound with the same id.
    if (auto it = m_builtIn.find(sound); it != m_builtIn.end()) {
        const auto& takes = openedTakes(it->second);
        if (!takes.empty()) {
            const int count = static_cast<int>(takes.size());
            const int take = m_takePicker.pick(sound, count, *m_random);
            // The pick is taken as one-based and clamped into the list: with 3 takes, a pick of 1
            // gives index 0 and 3 gives 2, while 0 or 5 land on the first or the last take.
            const int index = std::min(std::max(take - 1, 0), count - 1);
            return takes[static_cast<std::size_t>(index)];
        }
    }
    if (auto it = m_buffers.find(sound); it != m_buffers.end())
        return it->second;
    // Neither a built-in take nor custom samples in memory: the caller gets an empty buffer.
    return nullptr;
}

void ClickPlayer::preview(const std::string& sound, double volume, double pitch) {
    const auto wanted = m_customWanted.find(sound);
    // A sound that is not in the custom library, or whose id is also built-in, plays at once just
    // as play() would.
    if (wanted == m_customWanted.end() || m_builtIn.count(sound) != 0) {
        play(sound, volume, pitch);
        return;
    }
    // A sound not in use becomes the one kept previewed; the sound previewed before it leaves
    // memory unless it is in use or has a preview waiting.
    if (m_soundsInUse.count(sound) == 0 && m_customPreviewed != sound) {
        const std::optional<std::string> former = std::exchange(m_customPreviewed, sound);
        if (former && !keepsCustom(*former))
            releaseCustom(*former);
    }
    // Only samples made from the current path and gain play now; samples from an older request
    // wait for the new read.
    if (auto made = m_customMade.find(sound); made != m_customMade.end() && made->second == wanted->second) {
        play(sound, volume, pitch);
        return;
    }
    // One waiting preview a sound: repeated clicks while it is read do not pile up on arrival.
    auto pending = std::find_if(m_pendingPreviews.begin(), m_pendingPreviews.end(),
                                [&sound](const PendingPreview& p) { return p.sound == sound; });
    if (pending != m_pendingPreviews.end())
        *pending = PendingPreview{sound, volume, pitch};
    else
        m_pendingPreviews.push_back({sound, volume, pitch});
    // requestCustom adds nothing when this exact request is already being read, so a repeated
    // click only updates the waiting preview.
    std::vector<CustomDecode> work;
    requestCustom(sound, wanted->second, work);
    if (!work.empty())
        decodeInBackground(std::move(work));
}

void ClickPlayer::updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) {
    std::map<std::string, CustomRequest, std::less<>> wanted;
    // An id given twice keeps its last path and gain.
    for (const auto& [custom, path] : sounds)
        wanted.insert_or_assign(custom.id(), CustomRequest{path, custom.gain()});
    m_customWanted = std::move(wanted);
    // Previews of sounds gone from the library are dropped before refreshCustom, so keepsCustom no
    // longer holds those sounds.
    std::erase_if(m_pendingPreviews,
                  [this](const PendingPreview& p) { return m_customWanted.count(p.sound) == 0; });
    if (m_customPreviewed && m_customWanted.count(*m_customPreviewed) == 0)
        m_customPreviewed.reset();
    refreshCustom();
}

void ClickPlayer::useCustomSounds(const std::set<std::string>& ids) {
    m_soundsInUse = std::set<std::string, std::less<>>(ids.begin(), ids.end());
    refreshCustom();
    // Built-in sounds newly named are opened ahead only once openSoundsInUse has been called.
    if (m_opensInUse)
        openBuiltInsInUse();
}

void ClickPlayer::openSoundsInUse() {
    m_opensInUse = true;
    openBuiltInsInUse();
}

void ClickPlayer::openBuiltInsInUse() {
    for (const std::string& id : m_soundsInUse)
        if (auto it = m_builtIn.find(id); it != m_builtIn.end())
            openedTakes(it->second);
}

bool ClickPlayer::keepsCustom(const std::string& id) const {
    // A custom sound stays in memory while it is in use, is the one previewed, or has a preview
    // waiting.
    return m_soundsInUse.count(id) != 0 || m_customPreviewed == id ||
           std::any_of(m_pendingPreviews.begin(), m_pendingPreviews.end(),
                       [&id](const PendingPreview& p) { return p.sound == id; });
}

void ClickPlayer::refreshCustom() {
    std::vector<std::string> gone;
    // Ids are collected first and released afterwards, since releaseCustom erases from
    // m_customMade, which this loop walks.
    for (const auto& [id, made] : m_customMade)
        if (!m_customWanted.count(id) || !keepsCustom(id))
            gone.push_back(id);
    for (const auto& id : gone)
        releaseCustom(id);
    std::vector<CustomDecode> work;
    // The sounds in use are few; the library may hold a thousand.
    for (const std::string& id : m_soundsInUse)
        if (auto it = m_customWanted.find(id); it != m_customWanted.end())
            requestCustom(id, it->second, work);
    // The previewed and pending sounds may repeat ids in use; requestCustom skips an id already in
    // the work list.
    if (m_customPreviewed)
        if (auto it = m_customWanted.find(*m_customPreviewed); it != m_customWanted.end())
            requestCustom(it->first, it->second, work);
    for (const PendingPreview& p : m_pendingPreviews)
        if (auto it = m_customWanted.find(p.sound); it != m_customWanted.end())
            requestCustom(it->first, it->second, work);
    if (!work.empty())
        decodeInBackground(std::move(work));
    // Buffers dropped here may still be on a voice; they go once the mixer has moved past them.
    m_voices.collect();
}

void ClickPlayer::requestCustom(const std::string& id, const CustomRequest& request,
                                std::vector<CustomDecode>& work) {
    // A read of another path or gain for this id is left to finish; takeDecoded later ignores its
    // result because it no longer matches the library.
    if (auto it = m_customDecoding.find(id); it != m_customDecoding.end() && it->second == request)
        return;
    if (auto made = m_customMade.find(id); made != m_customMade.end()) {
        if (made->second == request)
            return;
        // Another file: the old samples are another sound, so nothing plays until the new ones are in.
        // Another gain: the former one plays meanwhile.
        if (made->second.path != request.path)
            releaseCustom(id);
    }
    if (std::any_of(work.begin(), work.end(), [&id](const CustomDecode& d) { return d.id == id; }))
        return;
    // Recorded before the read starts, so an update arriving during the read returns at the first
    // check.
    m_customDecoding.insert_or_assign(id, request);
    work.push_back(CustomDecode{id, request, nullptr});
}

void ClickPlayer::decodeInBackground(std::vector<CustomDecode> work) {
    // The read and the scaling run off the player's thread, and the whole batch comes back in a
    // single post.
    BackgroundWork::detail::start([work = std::move(work), inbox = m_inbox.address(), this]() mutable {
        for (CustomDecode& decode : work) {
            // A file that cannot be read leaves scaled empty, which takeDecoded counts as a
            // failure.
            if (auto raw = loadCustomBuffer(decode.request.path).value_or(nullptr))
                decode.scaled = applyingGain(raw, decode.request.gain);
        }
        // Taken while the player exists; once it has ended the samples are dropped here.
        inbox.post([this, work = std::move(work)]() mutable { takeDecoded(std::move(work)); });
    });
}

void ClickPlayer::takeDecoded(std::vector<CustomDecode> done) {
    long failures = 0;
    for (CustomDecode& decode : done) {
        // The in-flight mark is cleared only while it still names this request, so a newer
        // request's mark stays in place.
        if (auto it = m_customDecoding.find(decode.id);
            it != m_customDecoding.end() && it->second == decode.request)
            m_customDecoding.erase(it);
        // A later update asked for something else (or for nothing): its own decode decides.
        if (auto it = m_customWanted.find(decode.id);
            it == m_customWanted.end() || !(it->second == decode.request))
            continue;
        // A failed read drops any former samples and the waiting preview, and counts toward a
        // single log line for the whole batch.
        if (!decode.scaled) {
            ++failures;
            releaseCustom(decode.id);
            std::erase_if(m_pendingPreviews,
                          [&decode](const PendingPreview& p) { return p.sound == decode.id; });
            continue;
        }
        // Dropped from use while it was read.
        if (!keepsCustom(decode.id))
            continue;
        // The record and the samples are stored together, so the made check in preview() and
        // requestCustom matches what m_buffers holds.
        m_customMade.insert_or_assign(decode.id, decode.request);
        m_buffers.insert_or_assign(decode.id, std::move(decode.scaled));
        // Plays the preview that was waiting for these samples, if there is one.
        playPendingPreviews(decode.id);
    }
    if (failures > 0)
        qCCritical(clickPlayerLog, "custom sounds unavailable: %ld", failures);
    // Samples replaced above may still be on a voice; collecting here frees those the mixer has
    // moved past.
    m_voices.collect();
}

void ClickPlayer::playPendingPreviews(const std::string& id) {
    const auto pending = std::find_if(m_pendingPreviews.begin(), m_pendingPreviews.end(),
                                      [&id](const PendingPreview& p) { return p.sound == id; });
    if (pending == m_pendingPreviews.end())
        return;
    // Copied and erased before play(), so this preview no longer counts in the keepsCustom check
    // below.
    const PendingPreview preview = *pending;
    m_pendingPreviews.erase(pending);
    play(preview.sound, preview.volume, preview.pitch);
    // Another sound was previewed meanwhile: this one played and goes (its voice keeps the samples).
    if (!keepsCustom(id))
        releaseCustom(id);
}

void ClickPlayer::releaseCustom(const std::string& id) {
    // Erasing an id that is absent does nothing, so callers may release an id without checking for
    // it first.
    m_customMade.erase(id);
    m_buffers.erase(id);
}

}  // namespace tappino
