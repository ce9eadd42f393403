// csdencode: encodes a WAV file into a compressed frames file, or (with
// --decode) decodes a frames file back into WAV.
//
//     csdencode [--quality Q] IN.wav OUT.csdf
//     csdencode --decode IN.csdf OUT.wav
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sounddecoder/CSDDecoder.h"
#include "tools/csdencode/CSDEncoder.h"
#include "tools/csdencode/CSDSoundFile.h"

namespace {

// Returns the exit code for a failed run, so callers can report and leave in one statement; wrong
// usage has its own code, 2.
int fail(const std::string& what) {
    std::fprintf(stderr, "csdencode: %s\n", what.c_str());
    return 1;
}

int encode(const std::string& in, const std::string& out, double quality) {
    csd::CSDPcm pcm;
    std::string error;
    if (!csd::csdReadWav(in, pcm, error))
        return fail(in + ": " + error);
    csd::CSDEncoderSettings settings;
    settings.sampleRate = pcm.sampleRate;
    settings.channels = pcm.channels;
    settings.quality = quality;
    // This has to come before the encoder call below, which divides the sample count by the number
    // of channels.
    if (pcm.channels < 1 || pcm.channels > 2)
        return fail(in + ": only one or two channels");
    switch (pcm.sampleRate) {
    case 44100:
    case 32000:
    case 22050:
    case 11025:
    case 16000:
    case 8000:
        break;
    default:
        return fail(in + ": the rate must be 44100, 32000, 22050, 11025, 16000 or 8000 Hz");
    }
    csd::CSDEncodedSound sound =
        csd::csdEncode(pcm.samples.data(), pcm.samples.size() / size_t(pcm.channels), settings);
    csd::CSDFramesFile file{pcm.sampleRate, pcm.channels, sound.frames};
    if (!csd::csdWriteFramesFile(out, file, error))
        return fail(out + ": " + error);
    return 0;
}

int decode(const std::string& in, const std::string& out) {
    csd::CSDFramesFile file;
    std::string error;
    if (!csd::csdReadFramesFile(in, file, error))
        return fail(in + ": " + error);
    CSDOpenInfo info{};
    info.channels = uint16_t(file.channels);
    info.sampleRate = uint32_t(file.sampleRate);
    CSDDecoderState* decoder = nullptr;
    if (CSDDecoderOpen(&decoder, &info) != CSD_OK)
        return fail(in + ": unsupported rate or channel count");
    // The samples start empty and grow by whatever each frame yields. The decoder's delay of one
    // frame is not removed, so the WAV begins 1024 sample frames late.
    csd::CSDPcm pcm{file.sampleRate, file.channels, {}};
    // Room for one decoded frame at its largest: 1024 samples for two channels at two bytes each.
    std::vector<uint8_t> frameBytes(4096);
    CSDDecodeOptions options{};
    options.options = CSD_OPT_NO_CONCEALMENT;
    CSDDecodeStatus status{};
    for (auto& frame : file.frames) {
        // Passed in as the buffer's capacity and read afterwards as the number of bytes produced,
        // so it must be set again for each frame.
        uint32_t bytes = uint32_t(frameBytes.size());
        CSDDecoderDecode(decoder, 1, frame.data(), uint32_t(frame.size()), frameBytes.data(),
                         &bytes, &options, &status);
        // Joins the bytes low one first, so 34 12 becomes 0x1234; an odd byte at the end would be
        // dropped.
        for (uint32_t i = 0; i + 1 < bytes; i += 2)
            pcm.samples.push_back(int16_t(frameBytes[i] | frameBytes[i + 1] << 8));
    }
    CSDDecoderClose(decoder);
    if (!csd::csdWriteWav(out, pcm, error))
        return fail(out + ": " + error);
    return 0;
}

} // namespace

// Options must come before the two file names, since the scan stops at the first argument without
// a dash. The quality option takes the next argument whatever it looks like, and is reported as
// unknown when nothing follows it. A quality that is not a number reads as 0.
int main(int argc, char** argv) {
    double quality = 24.0;
    bool decoding = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--decode") == 0)
            decoding = true;
        else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc)
            quality = std::atof(argv[++i]);
        else
            return fail(std::string("unknown option ") + argv[i]);
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: csdencode [--quality Q] IN.wav OUT.csdf | csdencode --decode "
                             "IN.csdf OUT.wav\n");
        return 2;
    }
    return decoding ? decode(argv[i], argv[i + 1]) : encode(argv[i], argv[i + 1], quality);
}
