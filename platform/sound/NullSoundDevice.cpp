/*
 * Keeps one process-wide record, behind a mutex, of the null device's rate, the mixer of the
 * output started last and the primary format last set. openOutput gives out an output only while
 * the device is installed; starting that output puts its mixer in the record, and advance pulls
 * samples from it.
 */
#include "platform/sound/NullSoundDevice.h"

#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct NullDeviceState {
    std::mutex mutex;
    bool installed = false;
    DWORD rate = 22050;
    std::shared_ptr<SoundMixer> mixer; // of the open DirectSound object
    const void* owner = nullptr;       // the output that started it
    WAVEFORMATEX primary{};
};

NullDeviceState& state() {
    static NullDeviceState s;
    return s;
}

class NullSoundOutput final : public SoundOutput {
  public:
    explicit NullSoundOutput(DWORD rate) : rate_(rate) {}
    ~NullSoundOutput() override {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        // An output clears the record only if it was the last one started; otherwise destroying an
        // older output would cut off the mixer of a newer one.
        if (s.owner == this) {
            s.mixer.reset();
            s.owner = nullptr;
        }
    }
    DWORD rate() const override { return rate_; }
    void start(std::shared_ptr<SoundMixer> mixer) override {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        s.mixer = std::move(mixer);
        s.owner = this;
    }
    void primaryFormatSet(const WAVEFORMATEX& format) override {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        s.primary = format;
    }

  private:
    DWORD rate_;
};

} // namespace

std::unique_ptr<SoundOutput> NullSoundDevice::openOutput() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (!s.installed)
        return nullptr;
    return std::make_unique<NullSoundOutput>(s.rate);
}

void NullSoundDevice::install(DWORD rate) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.installed = true;
    s.rate = rate;
    // Each install forgets the format recorded before it, so one test does not see another's.
    s.primary = {};
}

void NullSoundDevice::uninstall() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // The mixer and its owner stay, so an output that is already open can still be advanced.
    s.installed = false;
}

bool NullSoundDevice::installed() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.installed;
}

bool NullSoundDevice::isOpen() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.mixer != nullptr;
}

std::vector<std::int16_t> NullSoundDevice::advance(DWORD frames) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    advance(frames, out.data());
    return out;
}

void NullSoundDevice::advance(DWORD frames, std::int16_t* out) {
    std::shared_ptr<SoundMixer> mixer;
    {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        // The copy keeps the mixer alive if its output is destroyed meanwhile, and mixing after
        // the lock is dropped lets other calls go on during a long advance.
        mixer = s.mixer;
    }
    if (mixer)
        mixer->mix(out, frames);
    else
        std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0);
}

WAVEFORMATEX NullSoundDevice::primaryFormat() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.primary;
}
