// A secondary DirectSound buffer: PCM bytes that the program writes through
// Lock and the mixer plays from the play cursor on, looped or once, at the
// buffer's own frequency, volume and pan. Control calls come from program
// threads; mixInto runs on the audio thread. Play state and cursor share one
// atomic word, so a cursor the program sets is never overwritten by a mix
// pass that read the old one. The mixer never reads bytes between Lock and
// Unlock: a cursor that reaches them (a streamed ring run dry, its refill
// still writing) waits there, silent, until Unlock publishes them. One Lock
// at a time. Owns its bytes; holds the mixer it plays on.
#pragma once

#include "platform/sound/DirectSound.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class SoundMixer;

class SecondarySoundBuffer final : public IDirectSoundBuffer {
  public:
    // Checks the description and attaches the new buffer to the mixer.
    static HRESULT create(const std::shared_ptr<SoundMixer>& mixer, const DSBUFFERDESC& description,
                          LPDIRECTSOUNDBUFFER* buffer);

    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
    HRESULT SetCurrentPosition(DWORD bytes) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                 DWORD* bytes2, DWORD flags) override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override;

    // Adds frames of this buffer, resampled to deviceRate, to acc (stereo
    // pairs) and moves the play cursor on. Audio thread only.
    void mixInto(std::int32_t* acc, DWORD frames, DWORD deviceRate);

  private:
    SecondarySoundBuffer(std::shared_ptr<SoundMixer> mixer, const WAVEFORMATEX& format, DWORD bytes,
                         std::unique_ptr<std::uint8_t[]> data);
    ~SecondarySoundBuffer() override;

    // Play state word: frame in bits 0-31, 16-bit fraction in bits 32-47.
    static constexpr std::uint64_t kPlaying = 1ull << 48;
    static constexpr std::uint64_t kLooping = 1ull << 49;
    template <class Change> void changeState(Change change);
    template <bool Wide, bool Stereo>
    std::uint64_t mixFrames(std::uint64_t state, std::int32_t* acc, DWORD frames, DWORD step) const;
    // Frames from the frame on that the mixer may read before the locked
    // ones; no limit when nothing is locked. bytesLock_ held.
    DWORD readableFrom(DWORD frame) const;
    void updateGains();

    std::shared_ptr<SoundMixer> mixer_;
    const WAVEFORMATEX format_;
    const DWORD bytes_;
    const DWORD frames_;
    const std::unique_ptr<std::uint8_t[]> data_;
    std::atomic<std::uint64_t> state_{0};
    // Held by a mix pass while it reads the bytes, and by Lock and Unlock
    // while they mark the frames being written.
    mutable std::mutex bytesLock_;
    DWORD lockedFrom_ = 0;   // the first frame being written
    DWORD lockedFrames_ = 0; // how many, across the end of the buffer; 0 when none
    std::atomic<DWORD> frequency_;
    std::atomic<LONG> volume_{0};
    std::atomic<LONG> pan_{0};
    // 16.16 gains of the left and right output, from volume and pan.
    std::atomic<std::int32_t> gainLeft_{65536};
    std::atomic<std::int32_t> gainRight_{65536};
};
