// A sound's decoded PCM as a stream, with the sound format word that
// describes it: bits 0-2 rate / 11025, bit 3 (8) 16-bit samples, bit 4 (16)
// stereo. Read by one sound channel (see UUInputStream for threads).
#pragma once

#include "framework/uu/UUInputStream.h"

#include <cstdint>

constexpr uint32_t MM_SOUND_16BIT = 8;
constexpr uint32_t MM_SOUND_STEREO = 16;

// Bytes per sample frame of a sound format word.
constexpr uint32_t MMSoundFrameBytes(uint32_t format) {
    return ((format & MM_SOUND_16BIT) ? 2u : 1u) * ((format & MM_SOUND_STEREO) ? 2u : 1u);
}
// Samples per second of a sound format word.
constexpr uint32_t MMSoundRate(uint32_t format) {
    return (format & 7) * 11025;
}

class MMSoundSource : public UUInputStream {
  public:
    explicit MMSoundSource(uint32_t format) : format_(format) {}

    uint32_t format() const { return format_; }

  private:
    uint32_t format_;
};
