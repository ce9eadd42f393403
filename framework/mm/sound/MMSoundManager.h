// The program's door to DirectSound. The stage owns one; every logical sound
// channel registers with it. Opens DirectSound when sound is resumed and
// releases it when sound is suspended (stage thread start and end, and the
// application's deactivation and activation), sets the primary buffer's
// format, makes the channels' secondary buffers, and fans pause, unpause,
// suspension, resumption and the per-cycle poll out to every channel. Runs
// silently where no sound output can be opened. Stage thread only; owns the
// DirectSound object, not the channels.
#pragma once

#include "framework/uu/UUList.h"
#include "platform/kernel/WinTypes.h"
#include "platform/sound/DirectSound.h"

#include <cstdint>

class MMLogicalSoundChannel;

// The sound format word of the primary buffer: 22050 Hz, 16-bit, mono.
extern uint32_t MMPrimarySoundFormat;

// The wave format of a sound format word.
WAVEFORMATEX MMWaveFormat(uint32_t format);

class MMSoundManager {
  public:
    explicit MMSoundManager(HWND window);
    virtual ~MMSoundManager();

    virtual void suspendSound();
    virtual void resumeSound();
    virtual void pauseAllSounds();
    virtual void unpauseAllSounds();
    virtual void pollChannels();
    virtual void applicationDeactivated() { suspendSound(); }
    virtual void applicationActivated() { resumeSound(); }

    void addChannel(MMLogicalSoundChannel* channel) { channels_.pushBack(channel); }
    void removeChannel(MMLogicalSoundChannel* channel);
    // Every channel, in the order they were made.
    const UUList<MMLogicalSoundChannel*>& getChannels() const { return channels_; }

    // A secondary buffer with frequency, pan and volume control plus the extra
    // flags; null without DirectSound or when it cannot be made.
    IDirectSoundBuffer* createSecondaryBuffer(uint32_t format, uint32_t bytes, uint32_t extraFlags);

    uint32_t suspendCount() const { return suspendCount_; }
    uint32_t pauseCount() const { return pauseCount_; }
    bool hasDirectSound() const { return directSound_ != nullptr; }

    MMSoundManager(const MMSoundManager&) = delete;
    MMSoundManager& operator=(const MMSoundManager&) = delete;

  private:
    void openDirectSound();

    uint32_t suspendCount_ = 1; // no DirectSound until the first resume
    uint32_t pauseCount_ = 0;
    UUList<MMLogicalSoundChannel*> channels_;
    HWND window_;
    LPDIRECTSOUNDCREATE create_;
    LPDIRECTSOUND directSound_ = nullptr;
};

// The master volume, 0 to 1024: the lowest left level of the wave-out devices.
int32_t MMGetMasterVolume();
// Sets every wave-out device to the volume (0 to 1024) on both sides.
void MMSetMasterVolume(int32_t volume);
