// The SDL audio device as a sound output: 16-bit stereo, at most
// SoundMixer::kMaxDeviceFrames frames per callback; the callback runs the
// mixer on SDL's audio thread. Made and destroyed on one program thread.
#pragma once

#include "platform/sound/SoundOutput.h"

#include <SDL2/SDL.h>

class SDLSoundOutput final : public SoundOutput {
  public:
    // Null when the audio subsystem or the device cannot be opened.
    static std::unique_ptr<SDLSoundOutput> open();
    ~SDLSoundOutput() override;

    DWORD rate() const override { return rate_; }
    void start(std::shared_ptr<SoundMixer> mixer) override;

  private:
    SDLSoundOutput() = default;
    static void callback(void* self, Uint8* stream, int bytes);

    bool started_ = false; // the audio subsystem, for this output
    SDL_AudioDeviceID device_ = 0;
    DWORD rate_ = 0;
    std::shared_ptr<SoundMixer> mixer_;
};
