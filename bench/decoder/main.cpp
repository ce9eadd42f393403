// Decoding speed: 60 s of 44100 Hz stereo made by our encoder, against a
// memcpy of the decoded PCM in the same run. Prints the real-time factor on
// one core (from CPU time, so other load on the machine counts less) and the
// decode / memcpy time ratio.
#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sounddecoder/CSDDecoder.h"
#include "tools/csdencode/CSDEncoder.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 60.0;

// Chords with vibrato, a little noise and a click every second.
const csd::CSDEncodedSound& sound()
{
    static const csd::CSDEncodedSound encoded = [] {
        const size_t frames = size_t(kRate * kSeconds);
        std::vector<int16_t> pcm(frames * 2);
        uint32_t noise = 1;
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            double v = 0;
            for (double hz : {220.0, 277.2, 329.6, 440.0})
                v += 3000 * std::sin(2 * M_PI * hz * t + 0.3 * std::sin(2 * M_PI * 5 * t));
            noise = noise * 1664525u + 1013904223u;
            v += double(int32_t(noise >> 16) - 32768) * 0.02;
            if (i % kRate < 200)
                v += 8000 * std::exp(-double(i % kRate) / 40.0);
            pcm[2 * i] = int16_t(v);
            pcm[2 * i + 1] = int16_t(0.8 * v);
        }
        csd::CSDEncoderSettings s;
        s.sampleRate = kRate;
        s.channels = 2;
        return csd::csdEncode(pcm.data(), frames, s);
    }();
    return encoded;
}

std::vector<uint8_t> decodeAll()
{
    const csd::CSDEncodedSound& s = sound();
    CSDOpenInfo info{};
    info.channels = 2;
    info.sampleRate = kRate;
    CSDDecoderState* decoder = nullptr;
    CSDDecoderOpen(&decoder, &info);
    std::vector<uint8_t> pcm(s.frames.size() * 4096);
    CSDDecodeOptions options{};
    options.options = CSD_OPT_NO_CONCEALMENT;
    CSDDecodeStatus status{};
    std::vector<uint8_t> frame;
    for (size_t f = 0; f < s.frames.size(); ++f) {
        frame = s.frames[f];
        uint32_t bytes = 4096;
        CSDDecoderDecode(decoder, 1, frame.data(), uint32_t(frame.size()), pcm.data() + f * 4096, &bytes, &options,
                         &status);
    }
    CSDDecoderClose(decoder);
    return pcm;
}

void BM_Decode(benchmark::State& state)
{
    sound();
    for (auto _ : state) {
        std::vector<uint8_t> pcm = decodeAll();
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_MemcpyDecodedPcm(benchmark::State& state)
{
    const std::vector<uint8_t> pcm = decodeAll();
    std::vector<uint8_t> copy(pcm.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), pcm.data(), pcm.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyDecodedPcm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double decode = reporter.cpuSeconds["BM_Decode"];
    const double copy = reporter.cpuSeconds["BM_MemcpyDecodedPcm"];
    if (decode > 0)
        std::printf("real-time factor: %.0f x (60 s of 44100 Hz stereo in %.1f ms; goal 300 x)\n", kSeconds / decode,
                    decode * 1e3);
    if (decode > 0 && copy > 0)
        std::printf("decode / memcpy of the decoded PCM: %.0f\n", decode / copy);
    benchmark::Shutdown();
    return 0;
}
