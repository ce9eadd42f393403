/*
 * Records the format a program sets on the primary buffer and passes it to the device; a refused
 * format leaves the earlier one in place.
 */
#include "platform/sound/PrimarySoundBuffer.h"

#include "platform/sound/SoundDevice.h"

ULONG PrimarySoundBuffer::Release() {
    delete this;
    return 0;
}

HRESULT PrimarySoundBuffer::SetFormat(const WAVEFORMATEX* format) {
    if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels < 1 ||
        format->nChannels > 2 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16))
        return DSERR_BADFORMAT;
    format_ = *format;
    device_.primaryFormatSet(format_);
    return DS_OK;
}

HRESULT PrimarySoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) {
    // A null format is allowed, so a caller can ask for the size alone through written.
    if (format != nullptr && bytes < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    if (format != nullptr)
        *format = format_;
    if (written != nullptr)
        *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}
