// Mixing 16 looping channels of 22050 Hz 16-bit mono into the 44100 Hz stereo
// device, against copying the same number of output bytes and against SDL's
// SDL_MixAudioFormat mixing 16 buffers of the same output length (which neither
// resamples nor pans), each pair timed alternately in one loop
// (bench/Alternation.h). Prints the ratios and how many times faster than real
// time each mix runs.
#include "platform/sound/DirectSound.h"
#include "platform/sound/NullSoundDevice.h"

#include "bench/Alternation.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kDeviceRate = 44100;
constexpr DWORD kFrames = 512; // one device period
constexpr int kChannels = 16;

// Our mix: 16 looping, panned buffers of different volumes on the null device, one device
// period a call.
class OurMix {
  public:
    OurMix() : out_(2 * kFrames) {
        NullSoundDevice::install(kDeviceRate);
        DirectSoundCreate(nullptr, &sound_, nullptr);
        WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        for (int c = 0; c < kChannels; ++c) {
            DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                              DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, 69632,
                              0, &f};
            IDirectSoundBuffer* b = nullptr;
            sound_->CreateSoundBuffer(&desc, &b, nullptr);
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
            buffers_.push_back(b);
        }
    }
    ~OurMix() {
        for (auto* b : buffers_)
            b->Release();
        sound_->Release();
        NullSoundDevice::uninstall();
    }
    OurMix(const OurMix&) = delete;
    OurMix& operator=(const OurMix&) = delete;

    void operator()() {
        NullSoundDevice::advance(kFrames, out_.data());
        benchmark::DoNotOptimize(out_.data());
    }

  private:
    LPDIRECTSOUND sound_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
    std::vector<std::int16_t> out_;
};

// SDL_MixAudioFormat: 16 buffers of the output's length into it.
class SdlMix {
  public:
    SdlMix() : sources_(kChannels), out_(2 * kFrames) {
        for (int c = 0; c < kChannels; ++c)
            for (DWORD i = 0; i < 2 * kFrames; ++i)
                sources_[c].push_back(static_cast<std::int16_t>((i * 37 + c * 1000) & 0x3FFF));
    }
    void operator()() {
        const auto bytes = static_cast<Uint32>(out_.size() * 2);
        std::memset(out_.data(), 0, bytes);
        for (int c = 0; c < kChannels; ++c)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out_.data()),
                               reinterpret_cast<const Uint8*>(sources_[c].data()), AUDIO_S16SYS,
                               bytes, SDL_MIX_MAXVOLUME * 3 / 4);
        benchmark::DoNotOptimize(out_.data());
        benchmark::ClobberMemory();
    }

  private:
    std::vector<std::vector<std::int16_t>> sources_;
    std::vector<std::int16_t> out_;
};

} // namespace

int main() {
    OurMix mix;
    SdlMix sdl;
    ByteCopy copy(2 * kFrames * sizeof(std::int16_t));
    Alternations alternations;
    alternations.add(mix, sdl);
    alternations.add(mix, copy);
    const std::vector<Alternation> pairs = alternations.run();
    const Alternation& againstSdl = pairs[0];
    const Alternation& againstCopy = pairs[1];
    const double period = kFrames / double(kDeviceRate);
    std::printf("processor time a pass of %u frames at %u Hz, the median of the seven fastest of "
                "%d rounds:\n",
                kFrames, kDeviceRate, againstSdl.rounds);
    printTime("our mix of 16 channels", againstSdl.ours);
    printTime("SDL_MixAudioFormat, 16 buffers", againstSdl.anchor);
    printTime("copy of the output bytes", againstCopy.anchor);
    std::printf("mix 16 channels / copy of the output bytes: %.0f x (median of the seven fastest "
                "of %d rounds)\n",
                againstCopy.ratio, againstCopy.rounds);
    std::printf("real-time factor of the mix: %.0f x (goal >= 500 x)\n", period / againstSdl.ours);
    std::printf("real-time factor of SDL_MixAudioFormat, 16 buffers of the same output length, "
                "no resampling or pan: %.0f x\n",
                period / againstSdl.anchor);
    std::printf("our mix's speed relative to SDL_MixAudioFormat's: %.2f (median of the seven "
                "fastest of %d rounds)\n",
                1 / againstSdl.ratio, againstSdl.rounds);
    return 0;
}
