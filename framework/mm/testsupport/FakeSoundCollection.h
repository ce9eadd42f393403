// A sound collection held in memory for channel tests: each sound is PCM
// bytes with a format word; streams read them through the plain stream.
#pragma once

#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMStandardReferenceManager.h"
#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundCollection.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/sound/UUInputFromBufferedInput.h"
#include "framework/uu/UUBufferedInputFromMemory.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

// A sound source over PCM bytes it does not own.
class MemorySoundSource : public MMSoundSource {
  public:
    MemorySoundSource(uint32_t format, const std::vector<uint8_t>& bytes, int32_t deliver)
        : MMSoundSource(format), stream_(new UUBufferedInputFromMemory(bytes.data(), deliver)) {}
    bool atEnd() override { return stream_.atEnd(); }
    bool failed() override { return false; }
    int32_t seek(int32_t p) override { return stream_.seek(p); }
    int32_t read(void* b, int32_t n, bool wait) override { return stream_.read(b, n, wait); }

  private:
    UUInputFromBufferedInput stream_;
};

class FakeSoundCollection : public MMSoundCollection {
  public:
    struct Sound {
        uint32_t format;
        std::vector<uint8_t> pcm;
        int32_t deliver; // bytes the stream really has (a short source when below the size)
    };

    explicit FakeSoundCollection(uint16_t number, std::vector<Sound> sounds)
        : MMSoundCollection(number), sounds_(std::move(sounds)),
          cache_("fake sound cache", static_cast<int16_t>(sounds_.size())), references_(cache_) {}

    bool beginLoadAll() override { return true; }
    void endLoadAll(bool) override {}
    void purgeUnused() override {}
    uint32_t getSoundFormat(int16_t i) override { return sounds_[i].format; }
    int32_t getSoundDuration(int16_t i) override {
        auto& s = sounds_[i];
        int64_t frames = static_cast<int64_t>(s.pcm.size()) / MMSoundFrameBytes(s.format);
        return static_cast<int32_t>(frames * 1000 / MMSoundRate(s.format));
    }
    int32_t getDecodedSize(int16_t i) override {
        return static_cast<int32_t>(sounds_[i].pcm.size());
    }
    std::unique_ptr<MMSoundSource> openSoundStream(int16_t i) override {
        ++opens;
        if (refuseOpen)
            return nullptr;
        return std::make_unique<MemorySoundSource>(sounds_[i].format, sounds_[i].pcm,
                                                   sounds_[i].deliver);
    }
    bool hasLipSync(int16_t i) override { return lipSync.count(i) != 0; }
    void loadLipSync(MMLipSyncData& out, int16_t i) override {
        out = hasLipSync(i) ? MMLipSyncData(lipSync[i]) : MMLipSyncData();
    }
    MMReferenceManager* getReferenceManager() override { return &references_; }

    int32_t id(int16_t index) { return MMMakeSoundId(this, index); }

    int opens = 0;
    bool refuseOpen = false;
    // The mouth levels of the sounds that have them.
    std::map<int16_t, std::vector<int8_t>> lipSync;

  private:
    std::vector<Sound> sounds_;
    MMResourceCache cache_;
    MMStandardReferenceManager references_;
};

// 16-bit mono PCM at 22050 Hz whose sample i is (i * 3) & 0x7FFF.
inline FakeSoundCollection::Sound rampSound(int32_t frames) {
    FakeSoundCollection::Sound s{2 | 8, std::vector<uint8_t>(static_cast<size_t>(frames) * 2),
                                 frames * 2};
    for (int32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>((i * 3) & 0x7FFF);
        std::memcpy(s.pcm.data() + 2 * i, &v, 2);
    }
    return s;
}
