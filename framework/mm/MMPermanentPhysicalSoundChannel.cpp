/*
 * Plays a sound through a ring buffer that is refilled from its source while it plays. isReady()
 * makes the buffer, startAt() fills it and starts playback, and later fills continue from
 * writePosition_, which returns to 0 at the ring's end. Methods that hold the channel call others
 * that hold it again, so Hold must stay nestable.
 */
#include "framework/mm/MMPermanentPhysicalSoundChannel.h"

#include "framework/mm/MMLogicalSoundChannel.h"
#include "framework/mm/MMSoundManager.h"
#include "framework/mm/MMSoundSource.h"

#include <cstring>

// Dividing by 25 and then 40 turns milliseconds into seconds, and the result is rounded up to
// whole 4096-byte blocks. With 4-byte frames at 22050 a second, 1000 ms gives 4 * 882 * 1000 / 40
// = 88200 bytes, rounded up to 90112.
uint32_t MMPermanentPhysicalSoundChannel::ringBytesFor(uint32_t format, uint32_t ms) {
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

// The position argument is ignored: the ring is filled up to its end, waiting for data, before the
// base class starts at 0.
void MMPermanentPhysicalSoundChannel::startAt(int64_t) {
    Hold hold(*this);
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
    // Equal positions count as a full ring, as just after startAt(), when the write position has
    // wrapped to 0. With a ring of 8192, play at 6000 and write at 1000, 3192 bytes are queued.
    return writePosition_ > play ? writePosition_ - play : ringBytes_ - play + writePosition_;
}

void MMPermanentPhysicalSoundChannel::advanceWrite(uint32_t bytes) {
    writePosition_ += bytes;
    if (writePosition_ >= ringBytes_)
        writePosition_ = 0;
}

// The end is an offset in the ring, not a length. With an end of at most ringBytes_ the locked
// span never wraps, so only part1 is filled. The result is true only if the source filled the
// whole span; after a short read the write position moves by just the bytes read.
bool MMPermanentPhysicalSoundChannel::fillFromSource(uint32_t end, bool wait) {
    Hold hold(*this);
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (buffer_ == nullptr || end <= writePosition_ ||
        buffer_->Lock(writePosition_, end - writePosition_, &part1, &bytes1, &part2, &bytes2, 0) !=
            DS_OK)
        return false;
    int32_t read = source_.read(part1, static_cast<int32_t>(bytes1), wait);
    buffer_->Unlock(part1, bytes1, part2, bytes2);
    advanceWrite(static_cast<uint32_t>(read));
    return static_cast<DWORD>(read) == bytes1;
}

void MMPermanentPhysicalSoundChannel::fillWithSilence(uint32_t end) {
    Hold hold(*this);
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (buffer_ == nullptr || end <= writePosition_ ||
        buffer_->Lock(writePosition_, end - writePosition_, &part1, &bytes1, &part2, &bytes2, 0) !=
            DS_OK)
        return;
    // Silence is 0 for signed 16-bit samples but the midpoint 0x80 for unsigned 8-bit ones.
    std::memset(part1, (format_ & MM_SOUND_16BIT) ? 0x00 : 0x80, bytes1);
    buffer_->Unlock(part1, bytes1, part2, bytes2);
    advanceWrite(bytes1);
}
