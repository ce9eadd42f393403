// Mixing 16 looping channels of 22050 Hz 16-bit mono into the 44100 Hz stereo
// device, against copying the same number of output bytes and against SDL's
// SDL_MixAudioFormat mixing 16 buffers of the same output length (which neither
// resamples nor pans) in the same run. Prints the ratios and how many times
// faster than real time each mix runs.
#include "platform/sound/DirectSound.h"
#include "platform/sound/NullSoundDevice.h"

#include "bench/RecordingReporter.h"

#include <SDL.h>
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

void BM_SdlMix16Buffers(benchmark::State& state) {
    std::vector<std::vector<std::int16_t>> sources(kChannels);
    for (int c = 0; c < kChannels; ++c)
        for (DWORD i = 0; i < 2 * kFrames; ++i)
            sources[c].push_back(static_cast<std::int16_t>((i * 37 + c * 1000) & 0x3FFF));
    std::vector<std::int16_t> out(2 * kFrames);
    const Uint32 bytes = static_cast<Uint32>(out.size() * 2);
    for (auto _ : state) {
        std::memset(out.data(), 0, bytes);
        for (int c = 0; c < kChannels; ++c)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(sources[c].data()), AUDIO_S16SYS,
                               bytes, SDL_MIX_MAXVOLUME * 3 / 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * 4);
}

BENCHMARK(BM_Mix16Channels);
BENCHMARK(BM_SdlMix16Buffers);
BENCHMARK(BM_CopyOutputBytes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double mix = reporter.realSeconds["BM_Mix16Channels"];
    double copy = reporter.realSeconds["BM_CopyOutputBytes"];
    double sdl = reporter.realSeconds["BM_SdlMix16Buffers"];
    const double period = kFrames / double(kDeviceRate);
    if (mix > 0 && copy > 0) {
        std::printf("mix 16 channels / copy of the output bytes: %.1f x\n", mix / copy);
        std::printf("real-time factor of the mix: %.0f x (%u frames at %u Hz per pass; goal >= "
                    "500 x)\n",
                    period / mix, kFrames, kDeviceRate);
    }
    if (mix > 0 && sdl > 0) {
        std::printf("real-time factor of SDL_MixAudioFormat, 16 buffers of the same output "
                    "length, no resampling or pan: %.0f x\n",
                    period / sdl);
        std::printf("our mix's speed relative to SDL_MixAudioFormat's: %.2f\n", sdl / mix);
    }
    benchmark::Shutdown();
    return 0;
}
