#include "platform/sound/SDLSoundOutput.h"

#include "platform/sound/SoundMixer.h"

namespace {

struct Opening {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    bool started = false; // the audio subsystem
    SDL_AudioDeviceID device = 0;
};

int openDevice(void* data) {
    auto* opening = static_cast<Opening*>(data);
    opening->started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opening->started)
        opening->device = SDL_OpenAudioDevice(nullptr, 0, &opening->want, &opening->have,
                                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    return 0;
}

// SDL keeps a block per thread that calls it here, and frees it only for threads it
// made itself; on any other thread (the game's stage thread) it would be lost when the
// thread ends. So the device is opened on a thread of SDL's own.
void openOnSdlThread(Opening& opening) {
    SDL_Thread* thread = SDL_CreateThread(openDevice, "open audio", &opening);
    if (thread == nullptr)
        openDevice(&opening);
    else
        SDL_WaitThread(thread, nullptr);
}

} // namespace

std::unique_ptr<SDLSoundOutput> SDLSoundOutput::open() {
    std::unique_ptr<SDLSoundOutput> output(new SDLSoundOutput());
    Opening opening;
    opening.want.freq = 44100;
    opening.want.format = AUDIO_S16SYS;
    opening.want.channels = 2;
    opening.want.samples = 512; // about 12 ms: the play cursors stay close to what is heard
    opening.want.callback = &SDLSoundOutput::callback;
    opening.want.userdata = output.get();
    openOnSdlThread(opening);
    output->started_ = opening.started;
    output->device_ = opening.device;
    output->rate_ = opening.have.freq > 0 ? static_cast<DWORD>(opening.have.freq) : 0;
    if (output->device_ == 0 || output->rate_ < DSBFREQUENCY_MIN)
        return nullptr;
    return output;
}

SDLSoundOutput::~SDLSoundOutput() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_); // waits for a running callback
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLSoundOutput::start(std::shared_ptr<SoundMixer> mixer) {
    SDL_LockAudioDevice(device_);
    mixer_ = std::move(mixer);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SDLSoundOutput::callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<SDLSoundOutput*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    DWORD frames = static_cast<DWORD>(bytes) / 4;
    if (output->mixer_)
        output->mixer_->mix(out, frames);
    else
        SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
}
