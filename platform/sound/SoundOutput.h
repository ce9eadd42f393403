// Where a DirectSound object's mix goes: the SDL audio device, or the null
// device of tests. Made and destroyed by the DirectSound object on the thread
// that creates and releases it; destroying it stops every call into the mixer.
#pragma once

#include "platform/sound/DirectSound.h"

#include <memory>

class SoundMixer;

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Frames per second the mixer must produce.
    virtual DWORD rate() const = 0;
    // From now on the output pulls its frames from the mixer.
    virtual void start(std::shared_ptr<SoundMixer> mixer) = 0;
    // The format the program set on the primary buffer (recorded only).
    virtual void primaryFormatSet(const WAVEFORMATEX&) {}

    // The null device when one is installed, else the SDL audio device;
    // null when neither can be opened.
    static std::unique_ptr<SoundOutput> openDefault();
    // Whether openDefault would succeed now.
    static bool available();
};
