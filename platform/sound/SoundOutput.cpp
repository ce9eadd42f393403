/*
 * Chooses between the null device and SDL audio; the null device is asked first, so an installed
 * one wins.
 */
#include "platform/sound/SoundOutput.h"

#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SDLSoundOutput.h"

std::unique_ptr<SoundOutput> SoundOutput::openDefault() {
    if (auto output = NullSoundDevice::openOutput())
        return output;
    return SDLSoundOutput::open();
}

bool SoundOutput::available() {
    if (NullSoundDevice::installed())
        return true;
    // Opens a real output just to see whether that works; the temporary is destroyed before this
    // returns.
    return SDLSoundOutput::open() != nullptr;
}
