#include "app/audio/SdlAudioOutput.h"

#include "app/audio/Mixer.h"
#include "app/audio/SampleBuffer.h"
#include "app/audio/SdlLibrary.h"

namespace tappino {

SdlAudioOutput::SdlAudioOutput() : m_sdl(SdlLibrary::shared()) {
    if (m_sdl == nullptr)
        return;
    // SDL would otherwise install its own SIGINT/SIGTERM handlers and bypass the program's quit path.
    m_sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_initialised = m_sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlAudioOutput::~SdlAudioOutput() {
    close();
    if (m_initialised)
        m_sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::open(Mixer& mixer, std::string& error) {
    close();
    if (m_sdl == nullptr) {
        error = "SDL2 is not available";
        return false;
    }
    if (!m_initialised) {
        // The audio subsystem may come up later (a sound server that was not running at start).
        m_initialised = m_sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!m_initialised) {
            error = m_sdl->SDL_GetError();
            return false;
        }
    }
    SDL_AudioSpec wanted{};
    wanted.freq = outputSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = periodFrames;
    wanted.callback = &SdlAudioOutput::render;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = m_sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = m_sdl->SDL_GetError();
        return false;
    }
    mixer.setOutputRate(obtained.freq);
    // Events nobody reads would pile up in SDL's queue; only the watch below sees them.
    m_sdl->SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_device.store(device, std::memory_order_release);
    m_sdl->SDL_AddEventWatch(&SdlAudioOutput::watchEvents, this);
    m_watching = true;
    m_sdl->SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (m_watching) {
        // Once this returns no watch callback is running, so this object may go away.
        m_sdl->SDL_DelEventWatch(&SdlAudioOutput::watchEvents, this);
        m_watching = false;
    }
    const SDL_AudioDeviceID device = m_device.exchange(0, std::memory_order_acq_rel);
    if (device != 0)
        m_sdl->SDL_CloseAudioDevice(device);
}

bool SdlAudioOutput::isRunning() const {
    const SDL_AudioDeviceID device = m_device.load(std::memory_order_acquire);
    return device != 0 && m_sdl->SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void SdlAudioOutput::setDeviceLostHandler(std::function<void()> handler) {
    m_onDeviceLost = std::move(handler);
}

void SdlAudioOutput::render(void* userdata, std::uint8_t* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const auto frames = static_cast<std::size_t>(length) / sizeof(float);
    mixer->render(reinterpret_cast<float*>(stream), frames);
}

int SdlAudioOutput::watchEvents(void* userdata, SDL_Event* event) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
        event->adevice.which == self->m_device.load(std::memory_order_acquire) && self->m_onDeviceLost)
        self->m_onDeviceLost();
    return 0;
}

}  // namespace tappino
