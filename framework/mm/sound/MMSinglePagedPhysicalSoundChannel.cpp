/*
 * Copies a sound's decoded PCM into a DirectSound buffer at construction and afterwards only
 * positions and plays it. Without a buffer isReady is false, and with a size of zero startAt does
 * nothing. The base class does the actual playing; startAt here only decides which offset, if any,
 * is passed to it.
 */
#include "framework/mm/sound/MMSinglePagedPhysicalSoundChannel.h"

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundSource.h"

MMSinglePagedPhysicalSoundChannel::MMSinglePagedPhysicalSoundChannel(MMLogicalSoundChannel& owner,
                                                                     MMSoundSource& source,
                                                                     int32_t decodedBytes)
    : MMPhysicalSoundChannel(owner, source.format()),
      pageBytes_(decodedBytes > 0 ? decodedBytes : 0) {
    buffer_ = owner.manager().createSecondaryBuffer(format_, pageBytes_, DSBCAPS_STATIC);
    if (buffer_ == nullptr)
        return;
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // The lock starts at offset 0 and spans the whole buffer, so it does not wrap and the first
    // part covers everything.
    if (buffer_->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER) != DS_OK)
        return;
    // A source shorter than its decoded size leaves the rest silent.
    source.read(part1, static_cast<int32_t>(bytes1), true);
    buffer_->Unlock(part1, bytes1, part2, bytes2);
}

void MMSinglePagedPhysicalSoundChannel::startAt(int64_t offset) {
    // Also keeps the modulo below from dividing by zero.
    if (pageBytes_ == 0)
        return;
    if (owner_.isLoopingSound()) {
        // Offset 250000 in a sound of 100000 bytes starts at 50000.
        MMPhysicalSoundChannel::startAt(offset % pageBytes_);
        return;
    }
    if (offset >= pageBytes_) { // already over: stays stopped, so the sound is finished
        stopBuffer();
        return;
    }
    MMPhysicalSoundChannel::startAt(offset);
}

void MMSinglePagedPhysicalSoundChannel::stopLooping() {
    Hold hold(*this);
    // Play without the looping flag on a playing buffer keeps its position and lets it run out at
    // the end.
    if (buffer_ != nullptr)
        buffer_->Play(0, 0, 0);
}
