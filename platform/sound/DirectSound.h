// The part of DirectSound the framework calls, under its Windows names and
// values: a DirectSound object made by DirectSoundCreate, primary and
// secondary buffers. Behind it is our own software mixer, fed to the SDL audio
// device (or to the null device in tests). A DirectSound object and its
// buffers may be used from any thread; one buffer's calls from two threads at
// once must be serialised by the caller, as the sound channels do.
#pragma once

#include "platform/kernel/WinTypes.h"

using HRESULT = LONG;
using ULONG = std::uint32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

// A sound buffer. Secondary buffers hold PCM (8-bit unsigned or 16-bit signed,
// mono or stereo) that the mixer plays from the play cursor on; the primary
// buffer only records the format it is given.
class IDirectSoundBuffer {
  public:
    virtual ULONG Release() = 0;
    // Play and write cursor in bytes; data may be written anywhere except from
    // the play cursor up to what the mixer is about to read.
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetCurrentPosition(DWORD bytes) = 0;
    // DSBSTATUS_PLAYING, with DSBSTATUS_LOOPING when it plays looped; 0 stopped.
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // Gives the bytes from offset on in one or two parts (the second from the
    // start when the range wraps); DSBLOCK_ENTIREBUFFER gives all of them.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                         DWORD* bytes2, DWORD flags) = 0;
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    // Starts playing, or changes the looping of a playing buffer.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    // Hundredths of a decibel, DSBVOLUME_MIN to 0.
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    // Hundredths of a decibel taken off the other side: positive attenuates left.
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    // Samples per second the data is played at, resampled to the device rate.
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) = 0;

  protected:
    virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

// The sound device. Releasing it closes the output; buffers still held go
// silent but stay valid until released.
class IDirectSound {
  public:
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                                      void* outer) = 0;

  protected:
    virtual ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

// Opens the default sound output (the null device when one is installed,
// else the SDL audio device). DSERR_NODRIVER when it cannot be opened.
HRESULT DirectSoundCreate(const void* device, LPDIRECTSOUND* object, void* outer);
using LPDIRECTSOUNDCREATE = HRESULT (*)(const void*, LPDIRECTSOUND*, void*);

// DirectSoundCreate when a sound output can be opened on this machine, else
// null: the program then runs silently.
LPDIRECTSOUNDCREATE DirectSoundLoad();
