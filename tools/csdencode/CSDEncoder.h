// The encoder of our own content: 16-bit PCM in, compressed frames out, one
// frame per 1024 samples per channel, with the frame-size table the sound
// file stores. Not clever, but it reaches every block type and codebook the
// decoder reads. Single-threaded; shares only the decoder's read-only tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace csd {

struct CSDEncoderSettings {
    int sampleRate = 22050;      // 44100, 32000, 22050, 11025, 16000 or 8000
    int channels = 1;            // 1 or 2
    double quality = 24.0;       // largest quantised magnitude aimed at per band
    int dynamicRange = 8;        // bands this many gain steps (2 dB each) below a
                                 // channel's loudest one are quantised no finer than it
    int forcedBook = 0;          // 1 to 15: every coded band uses this book (values clamped)
    std::vector<int> blockTypes; // when set, frame f has blockTypes[f % size]
    uint32_t groupingBits = 0;   // short blocks' window grouping
    bool midSide = true;         // code correlated stereo bands as mid/side
    bool prediction = false;     // syntax with prediction side information (never predicting)
    bool streamSync = false;     // each frame starts with the sync word and its length
    size_t maxFrameBytes = 4096; // frames are quantised more coarsely until they fit
};

struct CSDEncodedSound {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> blockTypes; // as chosen, per frame
    // The decoded stream: 1024 samples of silence (the transform's delay),
    // then the input, then silence up to the end of the last frame.
    size_t decodedBytes() const;
    int channels = 1;
};

// Encodes `sampleFrames` frames of interleaved samples.
CSDEncodedSound csdEncode(const int16_t* samples, size_t sampleFrames,
                          const CSDEncoderSettings& settings);

// Block types with a valid sequence: every block's left side matches the
// previous block's right side. `wantShort[f]` marks frames to code as short.
std::vector<int> csdChooseBlockTypes(const std::vector<bool>& wantShort);

// Scrambles a block so that the decoder's descrambler restores it.
void csdScramble(uint8_t* data, uint32_t length, uint16_t key);

} // namespace csd
