// Helpers of the encoder's tests: signals, decoding an encoded sound through
// the decoder's three operations, and the signal-to-noise ratio.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sounddecoder/CSDDecoder.h"
#include "tools/csdencode/CSDEncoder.h"

namespace csd::test {

inline std::vector<int16_t> sine(size_t frames, int channels, double rate, double hz,
                                 double amplitude) {
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            out[i * size_t(channels) + size_t(ch)] = int16_t(std::lround(
                amplitude * std::sin(2 * M_PI * hz * (1.0 + 0.25 * ch) * double(i) / rate)));
    return out;
}

// Decodes every frame with options word `options`; empty on an open failure.
inline std::vector<int16_t> decodeSound(const CSDEncodedSound& sound, int rate, int channels,
                                        uint32_t flags = 0,
                                        uint32_t options = CSD_OPT_NO_CONCEALMENT,
                                        std::vector<int32_t>* results = nullptr) {
    CSDOpenInfo info{};
    info.channels = uint16_t(channels);
    info.sampleRate = uint32_t(rate);
    info.flags = flags;
    CSDDecoderState* decoder = nullptr;
    if (CSDDecoderOpen(&decoder, &info) != CSD_OK)
        return {};
    std::vector<int16_t> pcm;
    std::vector<uint8_t> out(4096);
    CSDDecodeOptions o{};
    o.options = options;
    CSDDecodeStatus status{};
    for (const auto& frame : sound.frames) {
        std::vector<uint8_t> bytes = frame;
        uint32_t n = uint32_t(out.size());
        int32_t r = CSDDecoderDecode(decoder, 1, bytes.data(), uint32_t(bytes.size()), out.data(),
                                     &n, &o, &status);
        if (results)
            results->push_back(r);
        for (uint32_t i = 0; i + 1 < n; i += 2)
            pcm.push_back(int16_t(out[i] | out[i + 1] << 8));
    }
    CSDDecoderClose(decoder);
    return pcm;
}

// SNR in dB of the decoded stream against the input it was made from (the
// decoded stream is one frame late).
inline double snr(const std::vector<int16_t>& input, const std::vector<int16_t>& decoded,
                  int channels) {
    double signal = 0, noise = 0;
    const size_t delay = 1024 * size_t(channels);
    for (size_t i = 0; i < input.size(); ++i) {
        const double ref = input[i];
        const double got = i + delay < decoded.size() ? decoded[i + delay] : 0.0;
        signal += ref * ref;
        noise += (ref - got) * (ref - got);
    }
    return noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

} // namespace csd::test
