/*
 * Answers the wave-out volume calls for one device, whose handle is null, by passing the volume
 * word unchanged to and from SoundMixer's process-wide master volume.
 */
#include "platform/sound/WaveOut.h"

#include "platform/sound/SoundMixer.h"

UINT waveOutGetNumDevs() {
    return 1;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
    if (device != nullptr)
        return MMSYSERR_BADDEVICEID;
    if (volume == nullptr)
        return MMSYSERR_INVALPARAM;
    *volume = SoundMixer::masterVolume();
    return MMSYSERR_NOERROR;
}

// A refused handle returns before the volume is touched.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    if (device != nullptr)
        return MMSYSERR_BADDEVICEID;
    SoundMixer::setMasterVolume(volume);
    return MMSYSERR_NOERROR;
}
