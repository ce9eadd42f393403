/*
 * Creates sound objects for the default device only, and hands out the creating function only when
 * an output is available.
 */
#include "platform/sound/DirectSound.h"

#include "platform/sound/SoundDevice.h"
#include "platform/sound/SoundOutput.h"

HRESULT DirectSoundCreate(const void* device, LPDIRECTSOUND* object, void* outer) {
    if (device != nullptr || outer != nullptr) {
        // Cleared on refusal too, so the caller does not keep an old pointer.
        if (object != nullptr)
            *object = nullptr;
        return DSERR_INVALIDPARAM;
    }
    return SoundDevice::create(object);
}

LPDIRECTSOUNDCREATE DirectSoundLoad() {
    return SoundOutput::available() ? &DirectSoundCreate : nullptr;
}
