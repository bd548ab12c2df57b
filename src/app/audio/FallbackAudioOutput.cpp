#include "app/audio/FallbackAudioOutput.h"

namespace tappino {

FallbackAudioOutput::FallbackAudioOutput(std::unique_ptr<AudioOutput> first, Factory makeFallback)
    : m_first(std::move(first)), m_makeFallback(std::move(makeFallback)) {}

FallbackAudioOutput::~FallbackAudioOutput() {
    close();
}

bool FallbackAudioOutput::open(Mixer& mixer, std::string& error) {
    close();
    if (m_first->open(mixer, error)) {
        m_active = m_first.get();
        m_fallback.reset();
        m_firstHasOpened = true;
        return true;
    }
    // Once the server's stream has played, a failure means the server is away for a moment (being
    // restarted): the fallback would only find it gone too, through ALSA, which writes a page of
    // complaints to stderr at every attempt.
    if (m_firstHasOpened)
        return false;
    const std::string firstError = error;
    if (!m_fallback && m_makeFallback) {
        m_fallback = m_makeFallback();
        if (m_fallback)
            m_fallback->setDeviceLostHandler(m_onDeviceLost);
    }
    if (m_fallback && m_fallback->open(mixer, error)) {
        m_active = m_fallback.get();
        return true;
    }
    error = firstError + "; " + error;
    return false;
}

void FallbackAudioOutput::close() {
    if (m_active != nullptr)
        m_active->close();
    m_active = nullptr;
}

void FallbackAudioOutput::soundQueued() {
    if (m_active != nullptr)
        m_active->soundQueued();
}

void FallbackAudioOutput::setDeviceLostHandler(std::function<void()> handler) {
    m_onDeviceLost = std::move(handler);
    m_first->setDeviceLostHandler(m_onDeviceLost);
    if (m_fallback)
        m_fallback->setDeviceLostHandler(m_onDeviceLost);
}

}  // namespace tappino
