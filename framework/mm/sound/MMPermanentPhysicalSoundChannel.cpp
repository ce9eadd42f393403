/*
 * Fills a looping ring from the source or with silence. Both fills lock from writePosition_ to the
 * given end, write, unlock and then move the position on, so consecutive fills follow each other
 * round the ring. startAt() needs the position at 0, which isReady() and stopBuffer() set.
 */
#include "framework/mm/sound/MMPermanentPhysicalSoundChannel.h"

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundSource.h"

#include <cstring>

uint32_t MMPermanentPhysicalSoundChannel::ringBytesFor(uint32_t format, uint32_t ms) {
    // 1500 ms at 44.1 kHz with 4-byte frames are 264600 bytes, rounded up to 65 blocks of 4096, or
    // 266240.
    uint64_t bytes = uint64_t{MMSoundFrameBytes(format)} * (MMSoundRate(format) / 25) * ms / 40;
    return static_cast<uint32_t>((bytes + 4095) / 4096 * 4096);
}

MMPermanentPhysicalSoundChannel::MMPermanentPhysicalSoundChannel(MMLogicalSoundChannel& owner,
                                                                 MMSoundSource& source, uint32_t ms)
    : MMPhysicalSoundChannel(owner, source.format()), source_(source),
      ringBytes_(ringBytesFor(format_, ms)) {}

bool MMPermanentPhysicalSoundChannel::isReady() {
    Hold hold(*this);
    if (buffer_ == nullptr)
        buffer_ = owner_.manager().createSecondaryBuffer(format_, ringBytes_, 0);
    writePosition_ = 0;
    return buffer_ != nullptr;
}

void MMPermanentPhysicalSoundChannel::startAt(int64_t) {
    Hold hold(*this);
    // Filled before the play call, so that the cursor meets new data. The fill takes the lock
    // again, so Hold must be re-entrant.
    fillFromSource(ringBytes_, true);
    MMPhysicalSoundChannel::startAt(0);
    fillState_ = 1;
}

void MMPermanentPhysicalSoundChannel::stopBuffer() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->Stop();
    writePosition_ = 0;
    fillState_ = 0;
}

uint32_t MMPermanentPhysicalSoundChannel::queuedBytes() {
    Hold hold(*this);
    DWORD play = 0;
    if (buffer_ == nullptr || fillState_ == 0 ||
        buffer_->GetCurrentPosition(&play, nullptr) != DS_OK)
        return 0;
    // With a ring of 8192, the cursor at 6000 and the write position at 2000, 2192 bytes remain to
    // the end and 2000 follow from the start: 4192.
    return writePosition_ > play ? writePosition_ - play : ringBytes_ - play + writePosition_;
}

void MMPermanentPhysicalSoundChannel::advanceWrite(uint32_t bytes) {
    writePosition_ += bytes;
    if (writePosition_ >= ringBytes_)
        writePosition_ = 0;
}

bool MMPermanentPhysicalSoundChannel::lockUpTo(uint32_t end, Locked& locked) {
    return buffer_ != nullptr && end > writePosition_ &&
           buffer_->Lock(writePosition_, end - writePosition_, &locked.part1, &locked.bytes1,
                         &locked.part2, &locked.bytes2, 0) == DS_OK;
}

void MMPermanentPhysicalSoundChannel::unlock(const Locked& locked) {
    buffer_->Unlock(locked.part1, locked.bytes1, locked.part2, locked.bytes2);
}

bool MMPermanentPhysicalSoundChannel::fillFromSource(uint32_t end, bool wait) {
    Hold hold(*this);
    Locked locked;
    if (!lockUpTo(end, locked))
        return false;
    // A short read moves the position by just the bytes read; the false result tells the caller
    // that the rest is still unfilled.
    int32_t read = source_.read(locked.part1, static_cast<int32_t>(locked.bytes1), wait);
    unlock(locked);
    advanceWrite(static_cast<uint32_t>(read));
    return static_cast<DWORD>(read) == locked.bytes1;
}

void MMPermanentPhysicalSoundChannel::fillWithSilence(uint32_t end) {
    Hold hold(*this);
    Locked locked;
    if (!lockUpTo(end, locked))
        return;
    // Silence is 0 for signed 16-bit samples but the middle value 0x80 for unsigned 8-bit ones.
    std::memset(locked.part1, (format_ & MM_SOUND_16BIT) ? 0x00 : 0x80, locked.bytes1);
    unlock(locked);
    advanceWrite(locked.bytes1);
}
