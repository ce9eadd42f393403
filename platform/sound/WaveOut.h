// The wave-out master volume, kept as a gain inside our own mixer (the
// system's mixer is never touched). One device, number 0. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

using MMRESULT = UINT;
using HWAVEOUT = struct HWAVEOUT__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

UINT waveOutGetNumDevs();
// Left level in the low word, right in the high word; 0xFFFF is full level.
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
