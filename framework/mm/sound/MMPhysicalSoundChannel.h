// The DirectSound buffer behind a logical sound channel. Every operation that
// touches the buffer or a fill state holds the channel's lock, so the stage
// thread and a streamed channel's refill (on the read-ahead pulse thread)
// are serialised; lock order: this lock, then the read-ahead input's, then
// the sound file's. Owned by its logical channel; owns the buffer.
#pragma once

#include "framework/al/ALCriticalSection.h"
#include "platform/sound/DirectSound.h"

#include <cstdint>

class MMLogicalSoundChannel;

class MMPhysicalSoundChannel {
  public:
    MMPhysicalSoundChannel(MMLogicalSoundChannel& owner, uint32_t format)
        : owner_(owner), format_(format) {}
    virtual ~MMPhysicalSoundChannel();

    // Plays from a byte offset, looped when isLooping says so.
    virtual void startAt(int64_t offset);
    virtual void stopLooping() {}
    virtual void stopBuffer();
    virtual void pauseBuffer();
    virtual void resumeBuffer();
    virtual void applyRate();
    virtual void applyVolume();
    virtual void applyPan();
    // Makes the buffer; whether it exists.
    virtual bool isReady() = 0;
    virtual void beforeRelease() {}
    virtual bool isLooping();

    // isReady, asked once until the buffer is released.
    bool ensureReady();
    // Not paused and the buffer is not playing.
    bool hasStopped();
    void releaseBuffer();

    uint32_t format() const { return format_; }
    IDirectSoundBuffer* buffer() const { return buffer_; }

    // The DirectSound values of a channel's level, pan and rate.
    static LONG volumeInHundredths(int32_t volume);
    static LONG panInHundredths(int32_t pan);
    static DWORD frequency(uint32_t rate, int32_t rateScale);

    MMPhysicalSoundChannel(const MMPhysicalSoundChannel&) = delete;
    MMPhysicalSoundChannel& operator=(const MMPhysicalSoundChannel&) = delete;

  protected:
    // Holds the channel's lock for a scope.
    class Hold {
      public:
        explicit Hold(MMPhysicalSoundChannel& channel) : lock_(channel.lock_) { lock_.enter(); }
        ~Hold() { lock_.leave(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        ALCriticalSection& lock_;
    };

    MMLogicalSoundChannel& owner_;
    uint32_t format_;
    bool ready_ = false;
    ALCriticalSection lock_;
    IDirectSoundBuffer* buffer_ = nullptr;
    bool looping_ = false;
    bool paused_ = false;
};
