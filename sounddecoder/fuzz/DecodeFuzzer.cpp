// Feeds arbitrary input to the decoder: one call, then a call without input,
// so that the state a bad frame leaves behind is used once more.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sounddecoder/CSDDecoder.h"
#include "sounddecoder/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const csd::fuzz::FuzzConfig c = csd::fuzz::fuzzConfig(data[0], data[1]);
    CSDOpenInfo info{};
    info.channels = c.channels;
    info.sampleRate = c.rate;
    info.flags = c.flags;
    CSDDecoderState* decoder = nullptr;
    if (CSDDecoderOpen(&decoder, &info) != CSD_OK)
        return 0;
    std::vector<uint8_t> input(data + 2, data + size);
    std::vector<uint8_t> output(4 * 4096);
    CSDDecodeOptions options{};
    options.options = c.options;
    options.ringUnit = 2048;
    options.lowWater = c.lowWater;
    options.scrambleKey = uint16_t(size);
    CSDDecodeStatus status{};
    for (int call = 0; call < 2; ++call) {
        uint32_t bytes = uint32_t(output.size());
        CSDDecoderDecode(decoder, c.frames, call == 0 && !input.empty() ? input.data() : nullptr,
                         call == 0 ? uint32_t(input.size()) : 0, output.data(), &bytes, &options,
                         &status);
    }
    CSDDecoderClose(decoder);
    return 0;
}
