// The sound collection of one open sound resource file. Keeps each sound's
// bytes in a resource cache block: a use counter (streamed sounds), the
// frame-size table (compressed sounds), the head of the data (the whole data
// for sounds kept in memory) and the lip-sync bytes. Hands out per sound a
// decoding stream over the block, or over a read-ahead ring that reuses the
// head, for the rest of a long sound. Stage thread; every seek-and-read of
// the file, also the read-ahead's on its pulse thread, holds the file lock.
// Owns the file, the cache and the reference counts.
#pragma once

#include "framework/al/ALCriticalSection.h"
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMStandardReferenceManager.h"
#include "framework/mm/resources/MMStandardResourceHelper.h"
#include "framework/mm/sound/MMSoundCollection.h"
#include "framework/uu/UUPath.h"

#include <memory>

class MMSoundResourceFile;
class UUBufferedInput;

// Bytes of about 1.5 s of PCM (37 steps of 40 ms) in whole 4 KiB.
uint32_t MMSoundHeadBytes(uint32_t format);

// Where each part of a sound lies in its cache block.
struct MMSoundLayout {
    uint32_t counterBytes; // 4 for streamed sounds, else 0
    uint32_t tableBytes;   // the frame-size table of compressed sounds
    uint32_t dataBytes;    // the stored sound data
    uint32_t headBytes;    // what of the data the block holds
    uint32_t lipSyncBytes;
    uint32_t readStep; // largest read of the read-ahead
    uint32_t blockBytes() const { return counterBytes + tableBytes + headBytes + lipSyncBytes; }
};

class MMSoundLoader : public MMSoundCollection {
  public:
    // Takes ownership of an open file.
    MMSoundLoader(MMSoundResourceFile* file, int16_t soundCount, uint16_t collectionNumber);
    ~MMSoundLoader() override;

    bool beginLoadAll() override { return helper_.beginLoadAll(); }
    void endLoadAll(bool keep) override { helper_.endLoadAll(keep); }
    void purgeUnused() override { helper_.purgeUnused(); }

    uint32_t getSoundFormat(int16_t index) override;
    int32_t getSoundDuration(int16_t index) override;
    int32_t getDecodedSize(int16_t index) override;
    std::unique_ptr<MMSoundSource> openSoundStream(int16_t index) override;
    bool hasLipSync(int16_t index) override;
    void loadLipSync(MMLipSyncData& out, int16_t index) override;
    MMReferenceManager* getReferenceManager() override { return &references_; }
    void preload(int16_t index) override;
    void unload(int16_t index) override;

    // The load-all pass's two steps, and making a sound resident.
    bool reserveSound(int32_t index);
    bool fillSound(int32_t index);
    bool lockSound(int16_t index);
    // Gives back what one source of the sound held (its destructor).
    void releaseSound(short index);

    MMSoundLayout layout(int16_t index) const;
    MMResourceCache& cache() { return cache_; }
    MMSoundResourceFile& file() { return *file_; }

  private:
    bool isSound(int32_t index) const { return index >= 0 && index < soundCount_; }
    int32_t* counter(int16_t index);
    // The read-ahead over the rest of a streamed sound, its head as the ring;
    // null when a stream of the sound is already open.
    UUBufferedInput* openReadAhead(int16_t index, const MMSoundLayout& layout, uint8_t* head);

    MMResourceCache cache_;
    MMStandardReferenceManager references_;
    MMStandardResourceHelper<MMSoundLoader> helper_;
    std::unique_ptr<MMSoundResourceFile> file_;
    int16_t soundCount_;
    ALCriticalSection fileLock_;
};

// Opens a sound file and makes its loader, registered under the file's
// collection number; null with the error state set by the file when it
// cannot be opened or read.
MMSoundLoader* MMOpenSoundFile(const UUPath& folder, const char* name, bool keepNames);
