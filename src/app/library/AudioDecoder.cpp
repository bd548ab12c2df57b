/*
 * Opens an untrusted audio file through a descriptor that FFmpeg reaches only via readFd and
 * seekFd, with containers and protocols whitelisted and demuxer attempts to open a further
 * resource refused. AudioDecoder::State owns the descriptor and the format, codec and custom I/O
 * contexts, and its destructor frees whatever open had stored in it when it stopped. decodeMono,
 * on a decoder that open returned, reads packets of the chosen stream, decodes them and averages
 * each frame's channels into one float. resampleTo44100 stands alone and converts such mono
 * samples to 44,100 Hz with libswresample.
 */
#include "app/library/AudioDecoder.h"

#include "app/library/FfmpegLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace tappino {

namespace {

// Containers an import may use; anything else FFmpeg might recognise by content (playlists,
// concatenation scripts, images) is refused.
constexpr const char* formatWhitelist = "wav,aiff,caf,mp3,mov,mp4,m4a,3gp,3g2,mj2";
constexpr int ioBufferSize = 64 * 1024;

// Read callback: retries after a signal interruption, maps end of file to AVERROR_EOF and other
// errors to FFmpeg's negative error codes.
int readFd(void* opaque, std::uint8_t* buf, int size) {
    const int fd = *static_cast<int*>(opaque);
    for (;;) {
        const ssize_t n = ::read(fd, buf, static_cast<std::size_t>(size));
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

// Seek callback: AVSEEK_SIZE asks only for the total size, answered from fstat without moving;
// AVSEEK_FORCE is a hint lseek does not know, so it is cleared before whence reaches lseek.
std::int64_t seekFd(void* opaque, std::int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return AVERROR(errno);
        return st.st_size;
    }
    whence &= ~AVSEEK_FORCE;
    const off_t pos = ::lseek(fd, static_cast<off_t>(offset), whence);
    return pos < 0 ? AVERROR(errno) : static_cast<std::int64_t>(pos);
}

// A demuxer must never open a second resource (reference tracks, playlists).
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Reads one sample as a value near -1...1. Planar data has one plane per channel; interleaved data
// puts a frame's channels side by side, so channel 1 of frame 5 in stereo sits at 5 * 2 + 1 = 11.
double sampleAt(const FfmpegLibrary& ff, const AVFrame* frame, int channel, int index) {
    const auto fmt = static_cast<AVSampleFormat>(frame->format);
    const bool planar = ff.av_sample_fmt_is_planar(fmt) != 0;
    const int channels = frame->ch_layout.nb_channels;
    const std::uint8_t* base = planar ? frame->extended_data[channel] : frame->extended_data[0];
    const std::size_t pos = planar ? static_cast<std::size_t>(index)
                                   : static_cast<std::size_t>(index) * static_cast<std::size_t>(channels) +
                                         static_cast<std::size_t>(channel);
    // The packed form of the format lets one switch serve planar and interleaved data; a format
    // not listed reads as silence.
    switch (ff.av_get_packed_sample_fmt(fmt)) {
        // Unsigned 8-bit is centred on 128, so 0 gives -1.0; the signed formats divide by two to
        // the power of their bit count minus one, so 16-bit -32768 gives exactly -1.0.
        case AV_SAMPLE_FMT_U8:
            return (static_cast<double>(base[pos]) - 128.0) / 128.0;
        case AV_SAMPLE_FMT_S16:
            return static_cast<double>(reinterpret_cast<const std::int16_t*>(base)[pos]) / 32768.0;
        case AV_SAMPLE_FMT_S32:
            return static_cast<double>(reinterpret_cast<const std::int32_t*>(base)[pos]) / 2147483648.0;
        case AV_SAMPLE_FMT_S64:
            return static_cast<double>(reinterpret_cast<const std::int64_t*>(base)[pos]) /
                   9223372036854775808.0;
        case AV_SAMPLE_FMT_FLT:
            return static_cast<double>(reinterpret_cast<const float*>(base)[pos]);
        case AV_SAMPLE_FMT_DBL:
            return reinterpret_cast<const double*>(base)[pos];
        default:
            return 0.0;
    }
}

}  // namespace

struct AudioDecoder::State {
    explicit State(const FfmpegLibrary& library) : ff(library) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const FfmpegLibrary& ff;
    int fd = -1;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int streamIndex = -1;

    // Frees in reverse order of creation. pb is taken first because avformat_close_input sets
    // format to null and, with the custom I/O flag, leaves pb open; the buffer is freed through
    // io->buffer because FFmpeg may have replaced the one it was given.
    ~State() {
        if (codec)
            ff.avcodec_free_context(&codec);
        if (format) {
            AVIOContext* io = format->pb;
            ff.avformat_close_input(&format);
            if (io) {
                ff.av_freep(&io->buffer);
                ff.avio_context_free(&io);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }
};

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::librariesAvailable() {
    return FfmpegLibrary::shared() != nullptr;
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path) {
    const FfmpegLibrary* library = FfmpegLibrary::shared();
    if (!library)
        return nullptr;
    const FfmpegLibrary& ff = *library;
    auto state = std::make_unique<State>(ff);
    // Non-blocking so that a FIFO or device cannot hang the open; checked to be a regular file.
    state->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (state->fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(state->fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    // Blocking mode comes back once the file is known to be regular, so reads wait for data rather
    // than fail with EAGAIN.
    const int flags = ::fcntl(state->fd, F_GETFL);
    if (flags < 0 || ::fcntl(state->fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return nullptr;

    auto* buffer = static_cast<std::uint8_t*>(ff.av_malloc(ioBufferSize));
    if (!buffer)
        return nullptr;
    // A read-only context whose callbacks get a pointer to state->fd; from here io owns buffer.
    AVIOContext* io = ff.avio_alloc_context(buffer, ioBufferSize, 0, &state->fd, readFd, nullptr, seekFd);
    if (!io) {
        ff.av_free(buffer);
        return nullptr;
    }
    AVFormatContext* format = ff.avformat_alloc_context();
    if (!format) {
        ff.av_freep(&io->buffer);
        ff.avio_context_free(&io);
        return nullptr;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseOpen;
    AVDictionary* options = nullptr;
    ff.av_dict_set(&options, "format_whitelist", formatWhitelist, 0);
    ff.av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = ff.avformat_open_input(&format, nullptr, nullptr, &options);
    ff.av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure but leaves custom IO to us.
        ff.av_freep(&io->buffer);
        ff.avio_context_free(&io);
        return nullptr;
    }
    // From here the State destructor releases format and io on every early return.
    state->format = format;
    if (ff.avformat_find_stream_info(format, nullptr) < 0)
        return nullptr;

    const int index = ff.av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return nullptr;
    const AVCodecParameters* par = format->streams[index]->codecpar;
    const int rate = par->sample_rate;
    const int channels = par->ch_layout.nb_channels;
    // Stream parameters are checked before any decoder is opened; a rate of 0 or a layout with no
    // channels is refused along with values over the limits.
    if (rate < 1 || rate > maxSampleRate || channels < 1 || channels > maxChannels)
        return nullptr;
    const AVCodec* decoder = ff.avcodec_find_decoder(par->codec_id);
    if (!decoder)
        return nullptr;
    state->codec = ff.avcodec_alloc_context3(decoder);
    if (!state->codec || ff.avcodec_parameters_to_context(state->codec, par) < 0)
        return nullptr;
    if (ff.avcodec_open2(state->codec, decoder, nullptr) < 0)
        return nullptr;
    state->streamIndex = index;

    std::unique_ptr<AudioDecoder> result(new AudioDecoder(std::move(state)));
    result->m_sampleRate = rate;
    result->m_channels = channels;
    return result;
}

std::optional<std::vector<float>> AudioDecoder::decodeMono(std::int64_t maxFrames) {
    const FfmpegLibrary& ff = m_state->ff;
    std::vector<float> mono;
    if (maxFrames <= 0)
        return mono;
    AVPacket* packet = ff.av_packet_alloc();
    AVFrame* frame = ff.av_frame_alloc();
    if (!packet || !frame) {
        ff.av_packet_free(&packet);
        ff.av_frame_free(&frame);
        return std::nullopt;
    }
    bool failed = false;
    bool draining = false;
    // Takes every frame the decoder has ready and appends one averaged sample per source frame
    // until maxFrames is reached, cutting a frame partway if needed; a stereo frame of 0.5 and
    // -0.25 gives 0.125.
    auto receiveAll = [&]() {
        for (;;) {
            const int r = ff.avcodec_receive_frame(m_state->codec, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r < 0) {
                failed = true;
                return;
            }
            const int channels = frame->ch_layout.nb_channels;
            if (channels != m_channels || frame->sample_rate != m_sampleRate) {
                failed = true;  // a stream that changes shape midway is not a plain sound
                ff.av_frame_unref(frame);
                return;
            }
            for (int i = 0; i < frame->nb_samples && static_cast<std::int64_t>(mono.size()) < maxFrames;
                 ++i) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c)
                    sum += sampleAt(ff, frame, c, i);
                mono.push_back(static_cast<float>(sum / channels));
            }
            ff.av_frame_unref(frame);
            if (static_cast<std::int64_t>(mono.size()) >= maxFrames)
                return;
        }
    };
    while (!failed && static_cast<std::int64_t>(mono.size()) < maxFrames) {
        const int r = ff.av_read_frame(m_state->format, packet);
        // End of file moves on to draining; any other read error sets failed, which also skips the
        // flush.
        if (r < 0) {
            if (r != AVERROR_EOF)
                failed = true;
            draining = true;
            break;
        }
        if (packet->stream_index == m_state->streamIndex) {
            const int sent = ff.avcodec_send_packet(m_state->codec, packet);
            // Invalid data and EAGAIN are not counted as failures; the packet is released either
            // way and reading goes on.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                failed = true;
            if (!failed)
                receiveAll();
        }
        ff.av_packet_unref(packet);
    }
    // A null packet puts the decoder into flush mode so the frames it still holds come out before
    // EOF; this runs only when reading reached the end, since a loop stopped by the limit needs no
    // tail.
    if (draining && !failed) {
        ff.avcodec_send_packet(m_state->codec, nullptr);
        receiveAll();
    }
    ff.av_packet_free(&packet);
    ff.av_frame_free(&frame);
    // A failure after some samples were decoded still returns those samples; only a failure with
    // none yields nothing.
    if (failed && mono.empty())
        return std::nullopt;
    return mono;
}

std::optional<std::vector<float>> AudioDecoder::resampleTo44100(const std::vector<float>& mono,
                                                                int sourceRate,
                                                                std::int64_t maxOutputFrames) {
    // Rates outside 1...maxSampleRate and empty input give nothing; at 44,100 Hz the samples are
    // only copied and cut to maxOutputFrames.
    if (sourceRate < 1 || sourceRate > maxSampleRate || mono.empty())
        return std::nullopt;
    if (sourceRate == 44100) {
        const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(mono.size()), maxOutputFrames);
        return std::vector<float>(mono.begin(), mono.begin() + n);
    }
    const FfmpegLibrary* library = FfmpegLibrary::shared();
    if (!library)
        return std::nullopt;
    const FfmpegLibrary& ff = *library;
    SwrContext* swr = nullptr;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_MONO;
    if (ff.swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, 44100, &layout, AV_SAMPLE_FMT_FLT,
                               sourceRate, 0, nullptr) < 0 ||
        ff.swr_init(swr) < 0) {
        ff.swr_free(&swr);
        return std::nullopt;
    }
    // The expected length rounds up: 48,000 samples at 48,000 Hz give 48,000 * 44,100 / 48,000 =
    // 44,100, so with a large enough limit the buffer holds 44,356, the extra 256 leaving room for
    // the filter's tail.
    const std::int64_t expected =
        ff.av_rescale_rnd(static_cast<std::int64_t>(mono.size()), 44100, sourceRate, AV_ROUND_UP);
    std::vector<float> out(
        static_cast<std::size_t>(std::min<std::int64_t>(expected + 256, maxOutputFrames + 256)));
    const auto* in = reinterpret_cast<const std::uint8_t*>(mono.data());
    auto* outPtr = reinterpret_cast<std::uint8_t*>(out.data());
    int got = ff.swr_convert(swr, &outPtr, static_cast<int>(out.size()), &in, static_cast<int>(mono.size()));
    std::int64_t total = got < 0 ? -1 : got;
    // Flush the filter's tail so the last source frames are not lost.
    while (total >= 0 && static_cast<std::size_t>(total) < out.size()) {
        auto* tail = reinterpret_cast<std::uint8_t*>(out.data() + total);
        got = ff.swr_convert(swr, &tail, static_cast<int>(out.size() - static_cast<std::size_t>(total)),
                             nullptr, 0);
        if (got < 0)
            total = -1;
        if (got <= 0)
            break;
        total += got;
    }
    ff.swr_free(&swr);
    // Nothing is returned when conversion failed or produced no sample; otherwise the result is
    // cut to maxOutputFrames, since the headroom may have been filled.
    if (total <= 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(std::min<std::int64_t>(total, maxOutputFrames)));
    return out;
}

}  // namespace tappino
