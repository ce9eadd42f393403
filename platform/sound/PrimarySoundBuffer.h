// The primary buffer: the program may set and read its format, which is
// recorded; the device keeps mixing at its own rate. Used on the thread that
// made it; must be released before its DirectSound object.
#pragma once

#include "platform/sound/DirectSound.h"

class SoundDevice;

class PrimarySoundBuffer final : public IDirectSoundBuffer {
  public:
    explicit PrimarySoundBuffer(SoundDevice& device) : device_(device) {}

    ULONG Release() override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override;

    // Not offered on the primary buffer: DSERR_INVALIDCALL.
    HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetStatus(DWORD*) override { return DSERR_INVALIDCALL; }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
        return DSERR_INVALIDCALL;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Stop() override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG) override { return DSERR_INVALIDCALL; }
    HRESULT GetVolume(LONG*) override { return DSERR_INVALIDCALL; }
    HRESULT SetPan(LONG) override { return DSERR_INVALIDCALL; }
    HRESULT GetPan(LONG*) override { return DSERR_INVALIDCALL; }
    HRESULT SetFrequency(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetFrequency(DWORD*) override { return DSERR_INVALIDCALL; }

  private:
    ~PrimarySoundBuffer() override = default;

    SoundDevice& device_;
    WAVEFORMATEX format_{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
};
