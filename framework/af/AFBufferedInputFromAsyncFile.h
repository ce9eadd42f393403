// The read-ahead input of streamed sounds: a ring buffer that a pulse task
// fills from a stream in the background while one consumer (a sound decoding
// stream) reads it as a UUBufferedInput. The pulse runs on the manager's
// thread; peek, consume and atEnd belong to the consumer; seek and
// waitForData may run on any thread. The ring storage and the stream belong
// to the owner, who holds the source lock around every other use of the
// stream and cancels this input before deleting it.
#pragma once

#include "framework/af/AFPulseTask.h"
#include "framework/al/ALCriticalSection.h"
#include "framework/uu/UUBufferedInput.h"
#include "framework/uu/UUStream.h"

#include <atomic>
#include <cstdint>

class AFPulseTaskManager;

class AFBufferedInputFromAsyncFile : public UUBufferedInput, public AFPulseTask {
  public:
    // With preloaded set the caller has put the first min(ringSize, length)
    // bytes into the ring already. A ring under 4 bytes is refused: the input
    // then reports failure and reads nothing.
    AFBufferedInputFromAsyncFile(AFPulseTaskManager* manager, uint8_t* ring, int32_t ringSize,
                                 int32_t largestRead, UURandomAccessStream* source,
                                 int32_t startOffset, int32_t length, ALCriticalSection* sourceLock,
                                 bool preloaded);
    ~AFBufferedInputFromAsyncFile() override;

    // The stream has an error (a read of the data failed), or the ring was refused.
    bool failed() override;
    bool atEnd() override;
    int32_t seek(int32_t position) override;
    // Fills the ring as far as the data allows, on the calling thread.
    void waitForData() override;
    // Only the bytes up to the end of the ring storage.
    int32_t peek(const uint8_t** data) override;
    void consume(int32_t bytes) override;
    void cancel() override;

    // Reads one chunk; 0 to be pulsed again at once while the ring has room,
    // 250 when it is full, no further pulse once all data is in or a read failed.
    int32_t pulse() override;

    int32_t consumedPosition() const { return consumed_; }
    int32_t filledPosition() const { return filled_; }

    static constexpr int32_t MINIMUM_RING_SIZE = 4;
    static constexpr int32_t FULL_RING_PULSE_DELAY = 250;

  private:
    // One read into the ring under the own lock; false when the read failed.
    bool readChunk();

    uint8_t* ring_;
    int32_t ringSize_;
    int32_t largestRead_;
    UURandomAccessStream* source_;
    int32_t startOffset_;
    int32_t length_;
    std::atomic<int32_t> consumed_{0}; // written by the consumer (and seek)
    std::atomic<int32_t> filled_{0};   // written under the own lock
    ALCriticalSection* sourceLock_;
    ALCriticalSection lock_;
    bool refused_;
    std::atomic<bool> readFailed_{false};
};
