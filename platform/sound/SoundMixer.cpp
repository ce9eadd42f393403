/*
 * Sums the attached buffers into 32-bit accumulators, applies the master volume shared by all
 * mixers and clamps to 16 bits. Buffers sit in a fixed set of atomic slots, which a pass reads
 * without a lock; the mutex only orders attach and detach. The pass counter is odd while a pass
 * uses the slots, and detach relies on that.
 */
#include "platform/sound/SoundMixer.h"

#include "platform/sound/SecondarySoundBuffer.h"

#include <algorithm>
#include <thread>

namespace {

std::atomic<DWORD> gMasterVolume{0xFFFFFFFF};

// A 16-bit level as a 16.16 gain; 0xFFFF is exactly 1.0.
std::int64_t masterGain(DWORD level) {
    // Adding 32767 rounds to nearest: level 0x8000 gives 32769.
    return (static_cast<std::int64_t>(level) * 65536 + 32767) / 65535;
}

std::int16_t clampSample(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

} // namespace

bool SoundMixer::attach(SecondarySoundBuffer* buffer) {
    std::lock_guard guard(slotAllocation_);
    for (auto& slot : slots_) {
        if (slot.load() == nullptr) {
            slot.store(buffer);
            return true;
        }
    }
    return false;
}

void SoundMixer::detach(SecondarySoundBuffer* buffer) {
    {
        std::lock_guard guard(slotAllocation_);
        for (auto& slot : slots_) {
            if (slot.load() == buffer) {
                slot.store(nullptr);
                break;
            }
        }
    }
    // A pass that began before the slot was cleared may still hold the buffer.
    std::uint64_t pass = passes_.load();
    // Waits for that one pass only; later ones find the slot empty.
    while ((pass & 1) != 0 && passes_.load() == pass)
        std::this_thread::yield();
}

void SoundMixer::mix(std::int16_t* out, DWORD frames) {
    while (frames > 0) {
        // Larger requests are split because the accumulator has a fixed size.
        DWORD chunk = std::min(frames, kMaxDeviceFrames);
        mixChunk(out, chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

void SoundMixer::mixChunk(std::int16_t* out, DWORD frames) {
    std::int32_t acc[2 * kMaxDeviceFrames] = {};
    passes_.fetch_add(1);
    for (auto& slot : slots_) {
        if (SecondarySoundBuffer* buffer = slot.load())
            buffer->mixInto(acc, frames, rate_);
    }
    passes_.fetch_add(1);

    DWORD master = gMasterVolume.load(std::memory_order_relaxed);
    // The low 16 bits are the left level, the high 16 the right.
    std::int64_t left = masterGain(master & 0xFFFF);
    std::int64_t right = masterGain(master >> 16);
    for (DWORD i = 0; i < frames; ++i) {
        // Clamped after the master gain, so a low master volume can bring a loud sum back into
        // range.
        out[2 * i] = clampSample((acc[2 * i] * left) >> 16);
        out[2 * i + 1] = clampSample((acc[2 * i + 1] * right) >> 16);
    }
}

void SoundMixer::setMasterVolume(DWORD volume) {
    gMasterVolume.store(volume);
}

DWORD SoundMixer::masterVolume() {
    return gMasterVolume.load();
}
