// Opening decoders for tests and reaching their state record.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "sounddecoder/CSDDecoderState.h"

namespace csd::test {

struct Decoder {
    explicit Decoder(int rate, int channels = 2, uint32_t flags = 0) {
        CSDOpenInfo info{};
        info.channels = uint16_t(channels);
        info.sampleRate = uint32_t(rate);
        info.flags = flags;
        EXPECT_EQ(CSDDecoderOpen(&handle, &info), CSD_OK);
    }
    ~Decoder() { CSDDecoderClose(handle); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    CSDState& state() { return *handle; }

    // Decodes `frames` frames from bytes; returns the result, PCM in pcm and
    // the reported byte count in written (pcm keeps its whole buffer when a
    // frame failed, since the count is then 0).
    int32_t decode(std::vector<uint8_t> bytes, uint32_t options = CSD_OPT_NO_CONCEALMENT,
                   uint32_t frames = 1) {
        pcm.assign(4096 * frames, 0xEE);
        uint32_t n = uint32_t(pcm.size());
        CSDDecodeOptions o{};
        o.options = options;
        CSDDecodeStatus status{};
        int32_t r = CSDDecoderDecode(handle, frames, bytes.empty() ? nullptr : bytes.data(),
                                     uint32_t(bytes.size()), pcm.data(), &n, &o, &status);
        written = n;
        if (r != CSD_ERR_BAD_FRAME)
            pcm.resize(n);
        return r;
    }

    std::vector<int16_t> samples() const {
        std::vector<int16_t> out;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
            out.push_back(int16_t(pcm[i] | pcm[i + 1] << 8));
        return out;
    }

    CSDDecoderState* handle = nullptr;
    std::vector<uint8_t> pcm;
    uint32_t written = 0;
};

} // namespace csd::test
