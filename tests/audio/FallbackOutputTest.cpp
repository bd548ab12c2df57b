// Where no sound server answers, the program's output falls back to SDL (here its file-writing
// driver) and sounds play there; the server's stream is tried again at every rebuild.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/audio/FallbackAudioOutput.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/audio/PulseLibrary.h"
#include "app/audio/SdlAudioOutput.h"
#include "app/audio/SdlLibrary.h"
#include "audio/PlayerFixture.h"
#include "audio/PulseServerSupport.h"

#include <dlfcn.h>

namespace tappino {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for the scope of a test.
class ScopedEnv {
  public:
    // Remembers the old value only if the variable was set. The third argument of setenv
    // overwrites any existing value.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    // Restores the old value, or unsets a variable that was absent, so that later tests see the
    // environment as it was.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // Not copyable, so that the restore happens only once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class FallbackOutput : public PlayerTest {
  protected:
    // How many samples at the click's level the file holds.
    static std::size_t clickWritten(const QString& raw) {
        // Reads the whole file as floats and counts those within 1e-6 of 0.5. A missing file
        // counts 0, and integer division ignores a trailing partial float.
        QFile written(raw);
        if (!written.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = written.readAll();
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        std::size_t atLevel = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(bytes.size()) / sizeof(float); ++i)
            if (std::fabs(samples[i] - 0.5f) < 1e-6f)
                ++atLevel;
        return atLevel;
    }
};

// PULSE_SERVER points at a socket path in the temporary folder where nothing listens, so the
// server's stream fails. The SDL disk driver then writes to out.raw. The reference is taken before
// the output is moved into the player, so the test can still see which output is active. The inner
// scope destroys player and output before the final count. The loop polls for up to 15 s until
// exactly the click's 100 samples are in the file.
TEST_F(FallbackOutput, SdlPlaysWhereNoSoundServerAnswers) {
    const QString raw = m_dir.filePath("out.raw");
    const ScopedEnv server("PULSE_SERVER", "unix:" + path("no-server"));
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", raw.toStdString());
    {
        auto output = std::make_unique<FallbackAudioOutput>(
            std::make_unique<PulseAudioOutput>(), [] { return std::make_unique<SdlAudioOutput>(); });
        const FallbackAudioOutput& fallback = *output;
        ClickPlayer::Parts parts;
        parts.soundsFolder = m_dir.path().toStdString();
        parts.catalog = &m_catalog;
        parts.output = std::move(output);
        parts.random = std::make_unique<SeededRandomSource>(7);
        parts.scheduler = &m_scheduler;
        ClickPlayer player(std::move(parts));
        ASSERT_TRUE(player.isDeviceOpen());
        EXPECT_NE(fallback.active(), nullptr);
        EXPECT_NE(fallback.active(), &fallback.first()) << "the server's stream cannot have opened";
        player.play("click", 1.0, 0.0);
        // However slowly a loaded machine writes: until the click is in the file.
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (clickWritten(raw) != 100u && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(clickWritten(raw), 100u) << "the 100-frame click, once";
}

// Overriding the library with nullptr makes libpulse missing. A bare Pulse output then fails with
// that reason, while the fallback opens SDL instead. The override is reset with nullopt after the
// scope, so other tests load the real library.
TEST_F(FallbackOutput, WithoutLibpulseTheServersStreamGivesTheReasonAndSdlServes) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", m_dir.filePath("out.raw").toStdString());
    PulseLibrary::overrideForTesting(nullptr);
    {
        Mixer mixer;
        std::string error;
        PulseAudioOutput pulse;
        EXPECT_FALSE(pulse.open(mixer, error));
        EXPECT_EQ(error, "libpulse is not available");
        EXPECT_FALSE(pulse.isRunning());

        FallbackAudioOutput fallback(std::make_unique<PulseAudioOutput>(),
                                     [] { return std::make_unique<SdlAudioOutput>(); });
        ASSERT_TRUE(fallback.open(mixer, error)) << error;
        EXPECT_NE(fallback.active(), nullptr);
        EXPECT_NE(fallback.active(), &fallback.first());
        fallback.close();
    }
    PulseLibrary::overrideForTesting(std::nullopt);
}

// With no sound server, SDL falls back to ALSA, whose complaints about each device it cannot open
// would fill the terminal at every attempt to get the sound back: they are kept out of it.
TEST_F(FallbackOutput, AlsaTellsNothingOfTheDevicesItCannotOpen) {
    // Skips when ALSA cannot be loaded. The two failed opens stand for repeated attempts to get
    // the sound back, and the captured stderr must hold no line starting with "ALSA lib".
    if (::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL) == nullptr)
        GTEST_SKIP() << "no ALSA library";
    const ScopedEnv server("PULSE_SERVER", "unix:" + path("no-server"));
    const ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    // A device that exists nowhere, so that ALSA has something to complain about on any machine.
    const ScopedEnv device("AUDIODEV", "tappino-no-such-device");
    StderrCapture errors(m_dir.filePath("stderr.txt"));
    {
        Mixer mixer;
        std::string error;
        FallbackAudioOutput output(std::make_unique<PulseAudioOutput>(),
                                   [] { return std::make_unique<SdlAudioOutput>(); });
        EXPECT_FALSE(output.open(mixer, error));
        EXPECT_FALSE(output.open(mixer, error));
    }
    const QStringList lines = errors.lines();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith("ALSA lib")) << line.toStdString();
}

// shared() returns the same pointer on every call. load refuses both a library name that cannot be
// found and libm, which loads but is not SDL2.
TEST(SdlLibrary, LoadsSdl2AndRefusesAMissingOrForeignLibrary) {
    const SdlLibrary* library = SdlLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(SdlLibrary::shared(), library) << "loaded once and kept";
    EXPECT_EQ(SdlLibrary::load("libSDL2-2.0.so.1000"), nullptr);
    EXPECT_EQ(SdlLibrary::load("libm.so.6"), nullptr);
}

// With SDL overridden away, SDL alone fails with its reason. The fallback's error contains that
// reason among any other text, and nothing becomes active.
TEST_F(FallbackOutput, WithoutSdlNothingOpensAndTheReasonIsGiven) {
    const ScopedEnv server("PULSE_SERVER", "unix:" + path("no-server"));
    SdlLibrary::overrideForTesting(nullptr);
    {
        Mixer mixer;
        std::string error;
        SdlAudioOutput sdl;
        EXPECT_FALSE(sdl.open(mixer, error));
        EXPECT_EQ(error, "SDL2 is not available");

        FallbackAudioOutput fallback(std::make_unique<PulseAudioOutput>(),
                                     [] { return std::make_unique<SdlAudioOutput>(); });
        EXPECT_FALSE(fallback.open(mixer, error));
        EXPECT_NE(error.find("SDL2 is not available"), std::string::npos) << error;
        EXPECT_EQ(fallback.active(), nullptr);
    }
    SdlLibrary::overrideForTesting(std::nullopt);
}

}  // namespace
}  // namespace tappino
