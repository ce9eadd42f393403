// Test doubles for the sound classes: a buffered input that hands its bytes
// out in runs of a fixed length, and a decoder whose frame k (first stored
// byte k) decodes to a known pattern.
#pragma once

#include "framework/mm/sound/UUCSDDecoder.h"
#include "framework/uu/UUBufferedInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class ChunkedInput : public UUBufferedInput {
  public:
    ChunkedInput(std::vector<uint8_t> bytes, int32_t run) : bytes_(std::move(bytes)), run_(run) {}

    bool failed() override { return false; }
    bool atEnd() override { return position_ >= static_cast<int32_t>(bytes_.size()); }
    int32_t seek(int32_t p) override {
        position_ = std::clamp<int32_t>(p, 0, static_cast<int32_t>(bytes_.size()));
        ++seeks;
        lastSeek = position_;
        return position_;
    }
    void waitForData() override { ++waits; }
    // Runs end at multiples of the run length, like a ring's end.
    int32_t peek(const uint8_t** data) override {
        *data = bytes_.data() + position_;
        int32_t boundary = (position_ / run_ + 1) * run_;
        return std::min<int32_t>(boundary, static_cast<int32_t>(bytes_.size())) - position_;
    }
    void consume(int32_t n) override { position_ += n; }
    void cancel() override { ++*cancels; }

    int waits = 0;
    int seeks = 0;
    int32_t lastSeek = -1;
    int* cancels = &ownCancels;

  private:
    std::vector<uint8_t> bytes_;
    int32_t run_;
    int32_t position_ = 0;
    int ownCancels = 0;
};

// Frame k, stored as bytes whose first is k, decodes to samples k * 1000 + i.
// A frame whose first byte is 0xEE does not parse.
class PatternDecoder : public UUCSDDecoder {
  public:
    bool open(void** state, uint16_t channels, uint32_t rate) override {
        ++opens;
        lastChannels = channels;
        lastRate = rate;
        if (refuseOpen)
            return false;
        *state = this;
        return true;
    }
    bool decode(void*, const uint8_t* input, uint32_t inputBytes, uint8_t* output,
                uint32_t capacity) override {
        ++decodes;
        std::memset(output, 0x5A, capacity); // stale bytes the stream must not play
        if (inputBytes == 0 || input[0] == 0xEE)
            return false;
        pattern(input[0], output, capacity);
        return true;
    }
    void close(void*) override { ++closes; }

    static void pattern(uint8_t k, uint8_t* out, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes / 2; ++i) {
            auto s = static_cast<int16_t>(k * 1000 + static_cast<int32_t>(i));
            std::memcpy(out + 2 * i, &s, 2);
        }
    }

    bool refuseOpen = false;
    int opens = 0, decodes = 0, closes = 0;
    uint16_t lastChannels = 0;
    uint32_t lastRate = 0;
};

// Installs a decoder for the life of a test.
class InstalledDecoder {
  public:
    explicit InstalledDecoder(UUCSDDecoder& d) { UUCSDDecoder::install(&d); }
    ~InstalledDecoder() { UUCSDDecoder::install(nullptr); }
};
