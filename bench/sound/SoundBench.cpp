// Mixing 16 looping channels of 22050 Hz 16-bit mono into the 44100 Hz stereo
// device, against copying the same number of output bytes. Prints the ratio
// and how many times faster than real time the mix runs.
#include "platform/sound/DirectSound.h"
#include "platform/sound/NullSoundDevice.h"

#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDeviceRate = 44100;
constexpr DWORD kFrames = 512; // one device period
constexpr int kChannels = 16;

void BM_Mix16Channels(benchmark::State& state) {
    NullSoundDevice::install(kDeviceRate);
    LPDIRECTSOUND sound = nullptr;
    DirectSoundCreate(nullptr, &sound, nullptr);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    std::vector<IDirectSoundBuffer*> buffers;
    for (int c = 0; c < kChannels; ++c) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                          DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, 69632, 0,
                          &f};
        IDirectSoundBuffer* b = nullptr;
        sound->CreateSoundBuffer(&desc, &b, nullptr);
        LPVOID p1, p2;
        DWORD n1, n2;
        b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
        auto* s = static_cast<std::int16_t*>(p1);
        for (DWORD i = 0; i < n1 / 2; ++i)
            s[i] = static_cast<std::int16_t>((i * 37 + c * 1000) & 0x3FFF);
        b->Unlock(p1, n1, p2, n2);
        b->SetVolume(-300 * (c % 4));
        b->SetPan(-2000 + 250 * c);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }
    std::vector<std::int16_t> out(2 * kFrames);
    for (auto _ : state) {
        NullSoundDevice::advance(kFrames, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kFrames * 4);
    for (auto* b : buffers)
        b->Release();
    sound->Release();
    NullSoundDevice::uninstall();
}

void BM_CopyOutputBytes(benchmark::State& state) {
    std::vector<std::int16_t> in(2 * kFrames, 7), out(2 * kFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), out.size() * 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * 4);
}

BENCHMARK(BM_Mix16Channels);
BENCHMARK(BM_CopyOutputBytes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double mix = reporter.realSeconds["BM_Mix16Channels"];
    double copy = reporter.realSeconds["BM_CopyOutputBytes"];
    if (mix > 0 && copy > 0) {
        std::printf("mix 16 channels / copy of the output bytes: %.1f x\n", mix / copy);
        std::printf("real-time factor of the mix: %.0f x (%u frames at %u Hz per pass)\n",
                    (kFrames / double(kDeviceRate)) / mix, kFrames, kDeviceRate);
    }
    benchmark::Shutdown();
    return 0;
}
