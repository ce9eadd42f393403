// Mixes every playing secondary buffer into interleaved 16-bit stereo at the
// device rate, then applies the master volume. mix() runs on the audio
// thread and never blocks: buffers are found through atomic slots, and a
// buffer that leaves waits (on its own thread) until no mix pass can still
// see it. attach and detach may be called from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class SecondarySoundBuffer;

class SoundMixer {
  public:
    // The device buffer never holds more than this many frames, so the play
    // cursors follow what is audible closely.
    static constexpr DWORD kMaxDeviceFrames = 1024;
    static constexpr std::size_t kMaxBuffers = 256;

    explicit SoundMixer(DWORD deviceRate) : rate_(deviceRate) {}
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    DWORD rate() const { return rate_; }

    // False when every slot is taken.
    bool attach(SecondarySoundBuffer* buffer);
    // Returns once no mix pass can still read the buffer.
    void detach(SecondarySoundBuffer* buffer);

    // Writes frames stereo frames (2 x frames samples) to out.
    void mix(std::int16_t* out, DWORD frames);

    // The wave-out volume word: left level in the low 16 bits, right in the
    // high 16 bits, 0xFFFF full. Process-wide, kept across devices.
    static void setMasterVolume(DWORD volume);
    static DWORD masterVolume();

  private:
    void mixChunk(std::int16_t* out, DWORD frames);

    const DWORD rate_;
    std::array<std::atomic<SecondarySoundBuffer*>, kMaxBuffers> slots_{};
    std::mutex slotAllocation_;
    // Odd while a mix pass runs; a detaching buffer waits for it to change.
    std::atomic<std::uint64_t> passes_{0};
};
