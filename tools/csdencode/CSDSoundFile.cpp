/*
 * Moves sounds between files and memory: WAV through libsndfile as interleaved 16-bit samples, and
 * compressed frames through a small little-endian container. The container is built or loaded as a
 * whole in memory, so its sizes can be checked before frames are copied. Failures come back as
 * false with a text in the error argument.
 */
#include "tools/csdencode/CSDSoundFile.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

namespace csd {
namespace {

// Lowest byte first whatever the host's byte order: 0x1234 in two bytes becomes 34 12.
void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t getLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

} // namespace

bool csdReadWav(const std::string& path, CSDPcm& pcm, std::string& error) {
    // libsndfile wants the format field zero when it opens a file for reading, hence the cleared
    // structure.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    pcm.sampleRate = info.samplerate;
    pcm.channels = info.channels;
    pcm.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_short(f, pcm.samples.data(), info.frames);
    sf_close(f);
    // The read may deliver fewer frames than the header promised; the tail is cut so that no
    // made-up silence remains.
    pcm.samples.resize(size_t(got) * size_t(info.channels));
    return true;
}

bool csdWriteWav(const std::string& path, const CSDPcm& pcm, std::string& error) {
    SF_INFO info{};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    // The channel count must not be zero here. Samples that do not fill a last frame are left out.
    const sf_count_t frames = sf_count_t(pcm.samples.size() / size_t(pcm.channels));
    const bool ok = sf_writef_short(f, pcm.samples.data(), frames) == frames;
    // The message belongs to the open handle, so it is fetched before the close.
    if (!ok)
        error = sf_strerror(f);
    sf_close(f);
    return ok;
}

bool csdWriteFramesFile(const std::string& path, const CSDFramesFile& file, std::string& error) {
    std::vector<uint8_t> out = {'C', 'S', 'D', 'F'};
    putLe(out, uint32_t(file.channels), 2);
    putLe(out, 0, 2);
    putLe(out, uint32_t(file.sampleRate), 4);
    putLe(out, uint32_t(file.frames.size()), 4);
    for (const auto& frame : file.frames) {
        // Sizes are stored in 16 bits. This check runs before the file is opened, so a frame of
        // 65536 bytes fails without touching an existing file.
        if (frame.size() > 0xFFFF) {
            error = "frame too large";
            return false;
        }
        putLe(out, uint32_t(frame.size()), 2);
    }
    for (const auto& frame : file.frames)
        out.insert(out.end(), frame.begin(), frame.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The close comes first in the condition so that it happens even after a short write; it also
    // flushes, and can itself report a full disk.
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool csdReadFramesFile(const std::string& path, CSDFramesFile& file, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    if (data.size() < 16 || std::memcmp(data.data(), "CSDF", 4) != 0) {
        error = "not a frames file";
        return false;
    }
    file.channels = int(getLe(&data[4], 2));
    file.sampleRate = int(getLe(&data[8], 4));
    const uint32_t count = getLe(&data[12], 4);
    // Frames start after the 16-byte header and the size table: with three frames, at byte 22.
    size_t at = 16 + size_t(count) * 2;
    if (data.size() < at) {
        error = "truncated frame-size table";
        return false;
    }
    file.frames.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const size_t size = getLe(&data[16 + 2 * i], 2);
        // The offset never passes the end of the data, so the subtraction cannot wrap. On failure
        // the frames read so far stay in the result.
        if (data.size() - at < size) {
            error = "truncated frame";
            return false;
        }
        file.frames.emplace_back(data.begin() + long(at), data.begin() + long(at + size));
        at += size;
    }
    return true;
}

} // namespace csd
