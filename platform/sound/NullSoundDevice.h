// The null sound device of tests. While it is installed, DirectSoundCreate
// opens it instead of the SDL audio device; it mixes nothing until told to
// advance, and hands back what it mixed. Any thread; advance runs the mixer
// on the calling thread.
#pragma once

#include "platform/sound/DirectSound.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundOutput;

class NullSoundDevice {
  public:
    // From now on DirectSound objects open the null device at this rate.
    static void install(DWORD rate = 22050);
    // DirectSound objects open the SDL device again; one still open goes on.
    static void uninstall();
    static bool installed();
    // Whether a DirectSound object is open on the null device.
    static bool isOpen();

    // Mixes frames stereo frames; silence when no DirectSound object is open.
    static std::vector<std::int16_t> advance(DWORD frames);
    static void advance(DWORD frames, std::int16_t* out);

    // The format last set on a primary buffer; all zero when none was.
    static WAVEFORMATEX primaryFormat();

    // The output a new DirectSound object opens; null when not installed.
    static std::unique_ptr<SoundOutput> openOutput();
};
