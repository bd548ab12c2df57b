#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tappino {

// Decodes the beginning of an audio file (wav, aiff, caf, mp3, m4a) into mono float samples.
// Files come from other people: only the listed container formats are accepted, no other file or
// URL is ever opened on the file's behalf, and every buffer grows from decoded data only, never
// from what a header claims. FFmpeg is loaded on the first use (FfmpegLibrary); without it nothing
// opens and nothing resamples.
class AudioDecoder {
  public:
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Whether FFmpeg's libraries could be loaded: without them no file can be read at all.
    static bool librariesAvailable();

    // Opens the file as audio; nothing when it is not a regular file or not decodable audio.
    static std::unique_ptr<AudioDecoder> open(const std::string& path);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Decodes from the start, averaging all channels into one, until maxFrames source frames are
    // collected or the stream ends. Nothing on a decoding error.
    std::optional<std::vector<float>> decodeMono(std::int64_t maxFrames);

    // Resamples mono samples from one rate to 44,100 Hz, keeping at most maxOutputFrames.
    static std::optional<std::vector<float>> resampleTo44100(const std::vector<float>& mono, int sourceRate,
                                                             std::int64_t maxOutputFrames);

    static constexpr int maxSampleRate = 768000;
    static constexpr int maxChannels = 64;

  private:
    struct State;
    explicit AudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
    int m_sampleRate = 0;
    int m_channels = 0;
};

}  // namespace tappino
