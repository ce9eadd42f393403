/*
 * Adapts the sound decoder library to the UUCSDDecoder interface and picks the decoder that
 * streams get. current() prefers the installed pointer and falls back to a single built-in object,
 * which can be shared because each stream's state is passed in by the caller.
 */
#include "framework/mm/sound/UUCSDDecoder.h"

#include "sounddecoder/CSDDecoder.h"

#include <atomic>
#include <cstring>

namespace {

// The sound decoder library, with every optional feature off and concealment
// off, as the sound files are coded.
class LibraryDecoder final : public UUCSDDecoder {
  public:
    bool open(void** state, uint16_t channels, uint32_t rate) override {
        CSDOpenInfo info{};
        info.formatTag = 1;
        info.channels = channels;
        info.sampleRate = rate;
        CSDDecoderState* made = nullptr;
        // *state is written only on success, so a failed open leaves the caller's pointer as it
        // was.
        if (CSDDecoderOpen(&made, &info) != CSD_OK || made == nullptr)
            return false;
        *state = made;
        return true;
    }
    bool decode(void* state, const uint8_t* input, uint32_t inputBytes, uint8_t* output,
                uint32_t capacity) override {
        CSDDecodeOptions options{};
        options.options = CSD_OPT_NO_CONCEALMENT;
        CSDDecodeStatus status{};
        uint32_t produced = capacity;
        // Without descrambling the decoder does not write to its input.
        int32_t result =
            CSDDecoderDecode(static_cast<CSDDecoderState*>(state), 1, const_cast<uint8_t*>(input),
                             inputBytes, output, &produced, &options, &status);
        if (result != CSD_OK)
            return false;
        // A short frame is padded with silence to keep the caller's positions right: 3000 bytes
        // produced of 4096 leave 1096 zeros.
        if (produced < capacity)
            std::memset(output + produced, 0, capacity - produced);
        return true;
    }
    void close(void* state) override { CSDDecoderClose(static_cast<CSDDecoderState*>(state)); }
};

UUCSDDecoder* builtIn() {
    static LibraryDecoder decoder;
    return &decoder;
}

std::atomic<UUCSDDecoder*> gInstalled{nullptr};

} // namespace

UUCSDDecoder* UUCSDDecoder::current() {
    // One load serves both the test and the result, so an install in between cannot turn the
    // result null.
    UUCSDDecoder* installed = gInstalled.load();
    return installed ? installed : builtIn();
}

void UUCSDDecoder::install(UUCSDDecoder* decoder) {
    // Only the pointer is kept: the caller still owns the decoder and must keep it alive while
    // streams that took it from current() use it.
    gInstalled.store(decoder);
}
