/*
 * Ties one sound output to one mixer and makes the buffers that use them. create opens the output
 * first, because the mixer needs its rate, and the constructor then starts the output on that
 * mixer. Secondary buffers share the mixer, while primary buffers hold a plain reference to this
 * object and hand their format through it to the output.
 */
#include "platform/sound/SoundDevice.h"

#include "platform/sound/PrimarySoundBuffer.h"
#include "platform/sound/SecondarySoundBuffer.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundOutput.h"

#include <new>

HRESULT SoundDevice::create(LPDIRECTSOUND* object) {
    if (object == nullptr)
        return DSERR_INVALIDPARAM;
    *object = nullptr;
    std::unique_ptr<SoundOutput> output = SoundOutput::openDefault();
    if (!output)
        return DSERR_NODRIVER;
    *object = new SoundDevice(std::move(output));
    return DS_OK;
}

SoundDevice::SoundDevice(std::unique_ptr<SoundOutput> output)
    : output_(std::move(output)), mixer_(std::make_shared<SoundMixer>(output_->rate())) {
    // Comes last, since the output may ask for samples as soon as it is started.
    output_->start(mixer_);
}

SoundDevice::~SoundDevice() = default;

ULONG SoundDevice::Release() {
    delete this;
    return 0;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND, DWORD level) {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    level_.store(level);
    return DS_OK;
}

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                                       void* outer) {
    // Cleared before the other checks, so a failed call leaves the caller a null pointer.
    if (buffer != nullptr)
        *buffer = nullptr;
    if (description == nullptr || buffer == nullptr || outer != nullptr)
        return DSERR_INVALIDPARAM;
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer has no bytes of its own, and its format is set later through SetFormat.
        if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = new (std::nothrow) PrimarySoundBuffer(*this);
        return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
    }
    return SecondarySoundBuffer::create(mixer_, *description, buffer);
}

void SoundDevice::primaryFormatSet(const WAVEFORMATEX& format) {
    output_->primaryFormatSet(format);
}
