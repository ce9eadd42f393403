// The compressed coding: frames of 1024 samples per channel, each stored in
// the number of bytes its entry of the frame-size table gives, decoded to
// 16-bit PCM by the sound decoder. Whole frames are decoded straight into the
// caller's buffer; a frame that does not fit waits in the frame buffer, and a
// frame split across two runs of the source is gathered first. A frame the
// decoder rejects plays as silence; a frame larger than the gather buffer, or
// a source that ends early, ends the stream. One thread at a time; owns the
// source and the decoder state, not the table (the loader's cache block).
#pragma once

#include "framework/mm/sound/UUInputFromBufferedInput.h"

class UUCSDDecoder;

namespace UUCSD {

class DecompressFromBufferedInput : public UUInputFromBufferedInput {
  public:
    static constexpr int32_t kMaxFrameBytes = 4096;

    // rateCode 0: 11025 Hz, 1: 22050 Hz, else 44100 Hz. The table has one
    // entry per whole frame of the decoded size.
    DecompressFromBufferedInput(UUBufferedInput* source, int32_t rateCode, bool stereo,
                                int32_t decodedSize, const uint16_t* frameSizes);
    ~DecompressFromBufferedInput() override;

    // Whether a decoder could be opened; a stream without one delivers nothing.
    bool isOpen() const { return state_ != nullptr; }

    bool atEnd() override;
    bool failed() override { return false; }
    int32_t seek(int32_t position) override;
    int32_t read(void* buffer, int32_t bytes, bool wait) override;

  private:
    bool pending() const { return pendingIndex_ < frameBytes_; }
    // Decodes a frame into out; silence when the decoder rejects it.
    void decodeInto(const uint8_t* input, int32_t size, uint8_t* out);
    // Decodes the frame at the position, straight into out when it fits whole.
    void deliverFrame(const uint8_t* input, int32_t size, uint8_t* out, int32_t room,
                      int32_t& delivered);

    UUCSDDecoder* decoder_;
    void* state_ = nullptr;
    int32_t frameBytes_;
    int32_t frameCount_;
    int32_t end_; // decoded bytes of the whole frames
    const uint16_t* frameSizes_;
    int32_t position_ = 0;
    int32_t pendingIndex_;
    int32_t skip_ = 0;   // bytes of the next frame that a seek passed over
    bool ended_ = false; // the source ran out or a frame size was bad
    int32_t gathered_ = 0;
    uint8_t frame_[kMaxFrameBytes];
    uint8_t gather_[kMaxFrameBytes];
};

} // namespace UUCSD
