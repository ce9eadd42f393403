// The compressed-sound decoder as the decoding streams call it: open for a
// channel count and rate, decode one frame of 1024 samples per channel,
// close. The process uses the sound decoder library; tests install a
// decoder of their own. Install before streams are opened;
// a decoder is then used by one stream's thread at a time.
#pragma once

#include <cstdint>

class UUCSDDecoder {
  public:
    virtual ~UUCSDDecoder() = default;

    // A new decoder state in *state; false when it cannot be made.
    virtual bool open(void** state, uint16_t channels, uint32_t rate) = 0;
    // Decodes one frame of inputBytes bytes into output (capacity bytes, 2048
    // mono or 4096 stereo). False when the frame does not parse.
    virtual bool decode(void* state, const uint8_t* input, uint32_t inputBytes, uint8_t* output,
                        uint32_t capacity) = 0;
    virtual void close(void* state) = 0;

    // The decoder the streams use: the one installed, else the library's.
    static UUCSDDecoder* current();
    // Null returns to the built-in decoder.
    static void install(UUCSDDecoder* decoder);
};
