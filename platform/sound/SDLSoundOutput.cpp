#include "platform/sound/SDLSoundOutput.h"

#include "platform/sound/SoundMixer.h"

std::unique_ptr<SDLSoundOutput> SDLSoundOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512; // about 12 ms: the play cursors stay close to what is heard
    want.callback = &SDLSoundOutput::callback;
    std::unique_ptr<SDLSoundOutput> output(new SDLSoundOutput());
    want.userdata = output.get();
    SDL_AudioSpec have{};
    output->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    output->rate_ = have.freq > 0 ? static_cast<DWORD>(have.freq) : 0;
    if (output->device_ == 0 || output->rate_ < DSBFREQUENCY_MIN)
        return nullptr;
    return output;
}

SDLSoundOutput::~SDLSoundOutput() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_); // waits for a running callback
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
