/*
 * Loads sounds from a resource file into cache blocks and builds decoding streams over them.
 * openSoundStream gets a locked block through lockSound, chooses a memory input or a read-ahead
 * ring by the layout, and wraps it in the decoder for the sound's coding. The source it returns
 * carries a callback to releaseSound, which gives the lock back. The layout is worked out anew at
 * each use from the file's own figures, so loading, opening and releasing agree on where the parts
 * lie.
 */
#include "framework/mm/sound/MMSoundLoader.h"

#include "framework/af/AFBufferedInputFromAsyncFile.h"
#include "framework/af/AFCallback.h"
#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMLoaderSoundSource.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/sound/UUCSDDecompressFromBufferedInput.h"
#include "framework/mm/sound/UUSoundBytesUncompressFromBufferedInput.h"
#include "framework/mm/sound/UUSwapWordsFromBufferedInput.h"
#include "framework/uu/UUBufferedInputFromMemory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Holds the file lock for one seek-and-read; a failure of an earlier read
// does not stop this one.
class FileAccess {
  public:
    FileAccess(ALCriticalSection& lock, UUFile& file) : lock_(lock), file_(file) {
        lock_.enter();
        file_.setError(0);
    }
    ~FileAccess() { lock_.leave(); }
    bool seek(uint32_t offset) {
        return file_.seek(static_cast<int32_t>(offset), UU_SEEK_START, nullptr);
    }
    // Zero bytes count as read, so a sound without lip sync needs no special case.
    bool read(void* to, uint32_t bytes) { return bytes == 0 || file_.read(to, bytes); }

  private:
    ALCriticalSection& lock_;
    UUFile& file_;
};

// Values of the use counter in a streamed sound's block. Above kIdle it counts open streams that
// read the whole data from memory; kStreaming marks a ring that is overwriting the head.
constexpr int32_t kIdle = 0;
constexpr int32_t kStreaming = -1;

} // namespace

uint32_t MMSoundHeadBytes(uint32_t format) {
    // 1500 / 40 is an integer division giving 37 steps, and the rate over 25 is the frames in one
    // step. For 22050 Hz, 16-bit mono: 2 * 37 * 22050 / 25 = 65268 bytes, rounded up below to
    // 65536.
    uint32_t bytes = MMSoundFrameBytes(format) * (1500 / 40) * MMSoundRate(format) / 25;
    return (bytes + 4095) / 4096 * 4096;
}

MMSoundLoader* MMOpenSoundFile(const UUPath& folder, const char* name, bool keepNames) {
    auto file = std::make_unique<MMSoundResourceFile>();
    if (!file->open(folder, name, keepNames, false)) {
        file->closeIfOpen();
        return nullptr;
    }
    // Both values are read before release() empties the pointer, because the evaluation order of
    // arguments is not fixed.
    int16_t count = file->subfileCount();
    uint16_t number = file->collectionNumber();
    return new MMSoundLoader(file.release(), count, number);
}

MMSoundLoader::MMSoundLoader(MMSoundResourceFile* file, int16_t soundCount,
                             uint16_t collectionNumber)
    : MMSoundCollection(collectionNumber), cache_("sound resouce cache", soundCount),
      references_(cache_),
      helper_(cache_, *this, &MMSoundLoader::reserveSound, &MMSoundLoader::fillSound), file_(file),
      soundCount_(soundCount) {}

// Sources must be gone by now, since their release callbacks point to this loader. The base
// destructor unregisters the collection after this body has run.
MMSoundLoader::~MMSoundLoader() {
    cache_.freeAll();
    file_->closeIfOpen();
}

uint32_t MMSoundLoader::getSoundFormat(int16_t index) {
    // The rate code indexes this table directly and so must be 0 to 3; codes 2 and 3 give the same
    // rate.
    static constexpr uint32_t kRates[4] = {1, 2, 4, 4};
    uint32_t format = kRates[file_->getRateCode(index)];
    if (file_->is16Bit(index))
        format |= MM_SOUND_16BIT;
    if (file_->isStereo(index))
        format |= MM_SOUND_STEREO;
    return format;
}

int32_t MMSoundLoader::getSoundDuration(int16_t index) {
    return isSound(index) ? file_->getDuration(index) : 0;
}

int32_t MMSoundLoader::getDecodedSize(int16_t index) {
    return isSound(index)
               ? static_cast<int32_t>(std::min<uint32_t>(file_->getDecodedSize(index), INT32_MAX))
               : 0;
}

bool MMSoundLoader::hasLipSync(int16_t index) {
    return isSound(index) && file_->hasLipSync(index);
}

MMSoundLayout MMSoundLoader::layout(int16_t index) const {
    MMSoundLayout l{};
    uint32_t format = const_cast<MMSoundLoader*>(this)->getSoundFormat(index);
    uint32_t frameBytes = MMSoundFrameBytes(format);
    bool streamed = file_->getPreloadMode(index) != 0;
    l.counterBytes = streamed ? 4 : 0;
    // One 16-bit entry per frame.
    l.tableBytes = 2 * file_->getFrameCount(index);
    l.lipSyncBytes = file_->getLipSyncSize(index);
    l.dataBytes = file_->subfileSize(index) - l.lipSyncBytes - l.tableBytes;
    // A streamed sound no longer than its head also ends up with all its data in the block, and is
    // then played from memory.
    l.headBytes = l.dataBytes;
    if (streamed) {
        // Whole sample frames, so that no sample or channel pair is split
        // where the ring wraps.
        uint32_t divisor = std::max(file_->getHeadDivisor(index), 1);
        // For 16-bit mono at 22050 Hz with divisor 3: 65536 / 3 = 21845, cut to 21844 by the
        // two-byte frame.
        uint32_t head = MMSoundHeadBytes(format) / divisor / frameBytes * frameBytes;
        l.headBytes = std::min(l.dataBytes, head);
    }
    // A quarter of the head in whole frames, but at least one frame so that the step is never
    // zero: 21844 gives 5461, cut to 5460.
    l.readStep = std::max(l.headBytes / 4 / frameBytes * frameBytes, frameBytes);
    return l;
}

int32_t* MMSoundLoader::counter(int16_t index) {
    return static_cast<int32_t*>(cache_.address(index));
}

// On success the block is locked but its contents are not yet read; on failure no block is kept.
bool MMSoundLoader::reserveSound(int32_t index) {
    if (!cache_.reserve(index, layout(static_cast<int16_t>(index)).blockBytes()))
        return false;
    if (cache_.lock(index))
        return true;
    cache_.free(index);
    return false;
}

// Needs the block made by reserveSound. One file lock spans all the reads, so a read-ahead on the
// pulse thread cannot move the file position between them.
bool MMSoundLoader::fillSound(int32_t index) {
    auto i = static_cast<int16_t>(index);
    MMSoundLayout l = layout(i);
    auto* block = static_cast<uint8_t*>(cache_.address(i));
    FileAccess file(fileLock_, file_->file());
    if (!file.seek(file_->subfileOffset(i)))
        return false;
    // A fresh block starts idle. As releaseSound frees the block after a ring has used it,
    // reloading here is what ends the kStreaming state.
    if (l.counterBytes == 4)
        *reinterpret_cast<int32_t*>(block) = kIdle;
    uint8_t* table = block + l.counterBytes;
    uint8_t* head = table + l.tableBytes;
    // The file holds lip sync, table, data in that order, so one seek serves all three reads,
    // although the lip sync goes to the end of the block.
    return file.read(head + l.headBytes, l.lipSyncBytes) &&
           (l.tableBytes == 0 || UUReadU16Array(file_->file(), reinterpret_cast<uint16_t*>(table),
                                                static_cast<int32_t>(l.tableBytes / 2))) &&
           file.read(head, l.headBytes);
}

// On success the sound is resident with one lock held, which the caller must give back.
// reserveSound already takes that lock for a new block; a failed fill undoes both lock and block,
// so no half-read sound stays in the cache.
bool MMSoundLoader::lockSound(int16_t index) {
    if (cache_.lock(index))
        return true;
    cache_.free(index);
    if (!reserveSound(index))
        return false;
    if (fillSound(index))
        return true;
    cache_.unlock(index);
    cache_.free(index);
    return false;
}

void MMSoundLoader::preload(int16_t index) {
    // The lock is needed only for loading and is dropped at once, so preloading does not pin the
    // block.
    if (isSound(index) && lockSound(index))
        cache_.unlock(index);
}

void MMSoundLoader::unload(int16_t index) {
    if (isSound(index))
        cache_.evict(index);
}

std::unique_ptr<MMSoundSource> MMSoundLoader::openSoundStream(int16_t index) {
    if (!isSound(index) || !lockSound(index))
        return nullptr;
    MMSoundLayout l = layout(index);
    uint32_t format = getSoundFormat(index);
    auto* block = static_cast<uint8_t*>(cache_.address(index));
    uint8_t* head = block + l.counterBytes + l.tableBytes;
    UUBufferedInput* bytes = nullptr;
    // With all the data in memory several streams can share the block, each through its own input.
    if (l.headBytes == l.dataBytes) {
        if (l.counterBytes == 4)
            ++*counter(index);
        bytes = new UUBufferedInputFromMemory(head, static_cast<int32_t>(l.headBytes));
    } else {
        bytes = openReadAhead(index, l, head);
        if (bytes == nullptr) {
            // Only the lock is given back: the counter was left untouched or belongs to the stream
            // already open.
            cache_.unlock(index);
            return nullptr;
        }
    }

    std::unique_ptr<UUInputStream> stream;
    bool stereo = format & MM_SOUND_STEREO;
    switch (file_->getCoding(index)) {
    case 0:
        // Only 16-bit samples have a byte order to correct.
        if ((format & MM_SOUND_16BIT) && file_->isBigEndian())
            stream = std::make_unique<UUSwapWordsFromBufferedInput>(bytes);
        else
            stream = std::make_unique<UUInputFromBufferedInput>(bytes);
        break;
    case 1:
        stream = std::make_unique<UUSoundBytesUncompressFromBufferedInput>(bytes, stereo ? 2 : 1);
        break;
    default: {
        // Rate codes above 1 are passed on as 2, in line with the shared rate in getSoundFormat.
        int32_t rate = file_->getRateCode(index);
        auto compressed = std::make_unique<UUCSD::DecompressFromBufferedInput>(
            bytes,
            rate == 0   ? 0
            : rate == 1 ? 1
                        : 2,
            stereo, getDecodedSize(index),
            reinterpret_cast<const uint16_t*>(block + l.counterBytes));
        if (!compressed->isOpen()) { // no decoder: the sound does not play
            // The decoder goes first because it was given the table inside the block, which
            // releaseSound may free.
            compressed.reset();
            releaseSound(index);
            return nullptr;
        }
        stream = std::move(compressed);
    }
    }
    using Release = AFClassCallback1Parameter<MMSoundLoader, void (MMSoundLoader::*)(short), short>;
    // The lock from lockSound stays held until this callback runs, which keeps the block in place
    // under the stream.
    auto release =
        std::make_unique<Release>(this, &MMSoundLoader::releaseSound, static_cast<short>(index));
    return std::make_unique<MMLoaderSoundSource>(format, std::move(stream), std::move(release));
}

void MMSoundLoader::releaseSound(short index) {
    bool freeBlock = false;
    if (layout(index).counterBytes == 4) {
        // The counter lies in the block, so it is read and changed before the unlock, and freeing
        // comes last. Two memory streams go 2, 1, 0 and leave the block cached; a ring leaves -1,
        // so the block is freed and the next open reads the head again.
        int32_t* count = counter(index);
        freeBlock = *count == kIdle || *count == kStreaming; // a stream has overwritten the head
        if (*count > 0)
            --*count;
    }
    cache_.unlock(index);
    if (freeBlock)
        cache_.free(index);
}

void MMSoundLoader::loadLipSync(MMLipSyncData& out, int16_t index) {
    MMSoundLayout l = hasLipSync(index) ? layout(index) : MMSoundLayout();
    // A format byte may mark lip sync with no levels stored: nothing to copy.
    if (l.lipSyncBytes == 0) {
        out = MMLipSyncData();
        return;
    }
    std::vector<int8_t> levels(l.lipSyncBytes);
    if (cache_.lock(index))
        cache_.unlock(index);
    else if (lockSound(index))
        cache_.unlock(index);
    if (cache_.lock(index)) {
        auto* block = static_cast<uint8_t*>(cache_.address(index));
        // The lip sync lies behind the head, so a ring running over the head leaves it intact.
        std::memcpy(levels.data(), block + l.blockBytes() - l.lipSyncBytes, l.lipSyncBytes);
        cache_.unlock(index);
    } else {
        // Without a block the levels come straight from the file, where they are the first bytes
        // of the subfile. A failed read gives no levels instead of a partial set.
        FileAccess file(fileLock_, file_->file());
        if (!file.seek(file_->subfileOffset(index)) || !file.read(levels.data(), l.lipSyncBytes))
            levels.clear();
    }
    out = MMLipSyncData(std::move(levels));
}

UUBufferedInput* MMSoundLoader::openReadAhead(int16_t index, const MMSoundLayout& l,
                                              uint8_t* head) {
    AFPulseTaskManager* manager = MMSoundReadAheadManager();
    // A second ring would overwrite the same head, so one stream at a time is allowed. The test
    // comes before the marking, so a missing manager leaves the block usable.
    if (manager == nullptr || *counter(index) == kStreaming)
        return nullptr;
    *counter(index) = kStreaming;
    // The data follows the lip sync and the table in the file.
    uint32_t start = file_->subfileOffset(index) + l.lipSyncBytes + l.tableBytes;
    return new AFBufferedInputFromAsyncFile(manager, head, static_cast<int32_t>(l.headBytes),
                                            static_cast<int32_t>(l.readStep), &file_->file(),
                                            static_cast<int32_t>(start),
                                            static_cast<int32_t>(l.dataBytes), &fileLock_, true);
}
