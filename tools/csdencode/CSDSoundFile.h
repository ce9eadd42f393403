// Files of the encoder's program: WAV in and out through libsndfile, and a
// frames file holding a compressed sound as the content compiler needs it
// (channels, rate, the frame-size table, the frames). Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace csd {

struct CSDPcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
};

struct CSDFramesFile {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// Read or write a sound file; on failure `error` says why.
bool csdReadWav(const std::string& path, CSDPcm& pcm, std::string& error);
bool csdWriteWav(const std::string& path, const CSDPcm& pcm, std::string& error);

// Frames file, little-endian: "CSDF", u16 channels, u16 0, u32 rate, u32 frame
// count, a u16 byte size per frame, then the frames one after the other.
bool csdWriteFramesFile(const std::string& path, const CSDFramesFile& file, std::string& error);
bool csdReadFramesFile(const std::string& path, CSDFramesFile& file, std::string& error);

} // namespace csd
