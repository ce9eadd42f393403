// The DirectSound object: one open sound output with the mixer that feeds it.
// Records the cooperative level and the primary buffer's format; makes the
// buffers. Any thread; releasing it closes the output.
#pragma once

#include "platform/sound/DirectSound.h"

#include <atomic>
#include <memory>

class SoundMixer;
class SoundOutput;

class SoundDevice final : public IDirectSound {
  public:
    // DSERR_NODRIVER when no output can be opened.
    static HRESULT create(LPDIRECTSOUND* object);

    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                              void* outer) override;

    // The primary buffer hands the format it is given to the output.
    void primaryFormatSet(const WAVEFORMATEX& format);

  private:
    explicit SoundDevice(std::unique_ptr<SoundOutput> output);
    ~SoundDevice() override;

    std::unique_ptr<SoundOutput> output_;
    std::shared_ptr<SoundMixer> mixer_;
    std::atomic<DWORD> level_{0};
};
