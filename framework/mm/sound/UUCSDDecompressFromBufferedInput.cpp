/*
 * Decodes variable-sized frames from a buffered source into a byte stream that can be read in
 * pieces of any length. read() first hands out what is pending in frame_, then finds the next
 * frame's stored size, gets its bytes in place or through gather_, and passes them to
 * deliverFrame(). position_ counts decoded bytes and must stay in step with the source, which
 * seek() ensures by moving both.
 */
#include "framework/mm/sound/UUCSDDecompressFromBufferedInput.h"

#include "framework/mm/sound/UUCSDDecoder.h"

#include <algorithm>
#include <cstring>

namespace UUCSD {

// Only whole frames count: 10000 decoded bytes in stereo give 2 frames and an end_ of 8192. A
// pendingIndex_ equal to frameBytes_ means that nothing is pending.
DecompressFromBufferedInput::DecompressFromBufferedInput(UUBufferedInput* source, int32_t rateCode,
                                                         bool stereo, int32_t decodedSize,
                                                         const uint16_t* frameSizes)
    : UUInputFromBufferedInput(source), decoder_(UUCSDDecoder::current()),
      frameBytes_(stereo ? 4096 : 2048), frameCount_(std::max(decodedSize, 0) / frameBytes_),
      end_(frameCount_ * frameBytes_), frameSizes_(frameSizes), pendingIndex_(frameBytes_) {
    uint32_t rate = rateCode == 0 ? 11025 : rateCode == 1 ? 22050 : 44100;
    if (decoder_ != nullptr && !decoder_->open(&state_, stereo ? 2 : 1, rate))
        state_ = nullptr;
}

DecompressFromBufferedInput::~DecompressFromBufferedInput() {
    if (state_ != nullptr)
        decoder_->close(state_);
}

bool DecompressFromBufferedInput::atEnd() {
    // Once ended_ is set, decoded bytes still pending are delivered before the stream reports its
    // end.
    return position_ >= end_ || state_ == nullptr || (ended_ && !pending());
}

int32_t DecompressFromBufferedInput::seek(int32_t position) {
    int32_t target = std::clamp(position, 0, end_);
    // Staying in place must not reset anything, since pending and partly gathered bytes are still
    // needed.
    if (target == position_)
        return target;
    int32_t frame = target / frameBytes_;
    int64_t offset = 0;
    // Stored frames differ in size, so the source offset is the sum of the sizes before the
    // target. A stereo seek to 5000 goes to frame 1, at offset frameSizes_[0], with 904 bytes to
    // skip.
    for (int32_t f = 0; f < frame; ++f)
        offset += frameSizes_[f];
    source_->seek(static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX)));
    gathered_ = 0;
    pendingIndex_ = frameBytes_;
    ended_ = false;
    position_ = target;
    skip_ = target - frame * frameBytes_;
    return target;
}

void DecompressFromBufferedInput::decodeInto(const uint8_t* input, int32_t size, uint8_t* out) {
    if (!decoder_->decode(state_, input, static_cast<uint32_t>(size), out,
                          static_cast<uint32_t>(frameBytes_)))
        std::memset(out, 0, static_cast<size_t>(frameBytes_));
}

void DecompressFromBufferedInput::deliverFrame(const uint8_t* input, int32_t size, uint8_t* out,
                                               int32_t room, int32_t& delivered) {
    if (skip_ == 0 && room >= frameBytes_) {
        decodeInto(input, size, out + delivered);
        position_ += frameBytes_;
        delivered += frameBytes_;
        return;
    }
    // position_ does not move here; read() advances it as it copies the pending bytes out.
    decodeInto(input, size, frame_);
    pendingIndex_ = skip_;
    skip_ = 0;
}

int32_t DecompressFromBufferedInput::read(void* buffer, int32_t bytes, bool wait) {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t delivered = 0;
    while (delivered < bytes && !atEnd()) {
        if (pending()) {
            int32_t n =
                std::min({frameBytes_ - pendingIndex_, bytes - delivered, end_ - position_});
            std::memcpy(out + delivered, frame_ + pendingIndex_, static_cast<size_t>(n));
            pendingIndex_ += n;
            position_ += n;
            delivered += n;
            continue;
        }
        // Nothing is pending here, so position_ is at a frame's start, or inside the frame a seek
        // chose; the division gives the right entry for both.
        int32_t size = frameSizes_[position_ / frameBytes_];
        // An entry can be as large as 65535, while gather_ holds only kMaxFrameBytes.
        if (size > kMaxFrameBytes) {
            ended_ = true;
            break;
        }
        if (size == 0) { // nothing stored: a silent frame
            deliverFrame(nullptr, 0, out, bytes - delivered, delivered);
            continue;
        }
        const uint8_t* run = nullptr;
        int32_t available = nextRun(&run, wait);
        if (available == 0) {
            // A source that is merely out of data for now ends this call but not the stream.
            ended_ = source_->atEnd();
            break;
        }
        // A frame begun in gather_ must be finished there, even if the new run is long. For a size
        // of 300, a run of 100 is stored, then 200 bytes of the next run complete it. A partial
        // frame survives between calls.
        if (available < size - gathered_ || gathered_ > 0) {
            int32_t n = std::min(size - gathered_, available);
            std::memcpy(gather_ + gathered_, run, static_cast<size_t>(n));
            source_->consume(n);
            gathered_ += n;
            if (gathered_ == size) {
                gathered_ = 0;
                deliverFrame(gather_, size, out, bytes - delivered, delivered);
            }
            continue;
        }
        deliverFrame(run, size, out, bytes - delivered, delivered);
        // The frame was decoded from the source's own memory, so it is consumed only afterwards.
        source_->consume(size);
    }
    return delivered;
}

} // namespace UUCSD
